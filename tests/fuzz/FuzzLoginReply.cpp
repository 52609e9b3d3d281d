// The server's answers to a login, read by the batch runner's login as it
// reads them from a real server: the host login answer, the ProgramLogin
// answer (the reply array with the verdict, companies, rights and session)
// and the error answers. A small HTTP server on loopback answers with the
// input; the first byte says which answer it replaces and the status it
// comes with, the rest is the answer's body.

#include "FuzzSupport.h"

#include "ExportLogin.h"

#include "data/USDCOMConnection.h"

#include "rtl/Exception.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <thread>

namespace
{

class AnsweringServer
{
public:
    AnsweringServer()
    {
        m_server.Post("/v1/host/login", [this](const httplib::Request &, httplib::Response &res) {
            answer(res, Replaced::HostLogin,
                   R"({"hostSession":"h","user":"FUZZ","expiresAt":"2030-01-01T00:00:00Z"})");
        });
        m_server.Post("/v1/connect", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"connection":"c"})", "application/json");
        });
        m_server.Post("/v1/disconnect", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("{}", "application/json");
        });
        m_server.Post("/v1/call", [this](const httplib::Request &req, httplib::Response &res) {
            const nlohmann::json call = nlohmann::json::parse(req.body, nullptr, false);
            if (call.is_object() && call.value("name", "") == "ProgramLogin") {
                answer(res, Replaced::ProgramLogin, "{}");
                return;
            }
            // Any other operation succeeds and gives its arguments back.
            nlohmann::json args =
                call.is_object() && call.contains("args") ? call["args"] : nlohmann::json::array();
            res.set_content(nlohmann::json{{"result", {{"t", 3}, {"v", 0}}}, {"args", args}}.dump(),
                            "application/json");
        });
        m_server.set_tcp_nodelay(true); // an answer's head and body go out at once
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~AnsweringServer()
    {
        m_server.stop();
        m_thread.join();
    }

    enum class Replaced { HostLogin, ProgramLogin };

    void setInput(Replaced replaced, int status, std::string body)
    {
        const std::lock_guard lock(m_mutex);
        m_replaced = replaced;
        m_status = status;
        m_body = std::move(body);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    void answer(httplib::Response &res, Replaced which, const char *otherwise)
    {
        const std::lock_guard lock(m_mutex);
        if (which != m_replaced) {
            res.set_content(otherwise, "application/json");
            return;
        }
        res.status = m_status;
        res.set_content(m_body, "application/json");
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    Replaced m_replaced = Replaced::ProgramLogin;
    int m_status = 200;
    std::string m_body;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz::ensureApplication();
    static AnsweringServer server;
    static const int statuses[] = {200, 200, 401, 500};
    server.setInput(data[0] & 0x1 ? AnsweringServer::Replaced::HostLogin
                                  : AnsweringServer::Replaced::ProgramLogin,
                    statuses[(data[0] >> 1) & 0x3],
                    std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    SDCOMConnection connection;
    try {
        const exportcli::ExportSession session = exportcli::logIn(
            connection, server.address(), QStringLiteral("FUZZ"), QStringLiteral("secreto"), 1);
        FUZZ_CHECK(session.company == 1, session.empresaTipo);
    } catch (const rtl::Exception &) {
    }
    return 0;
}
