// Two server processes on one PostgreSQL database serve the same clients:
// a session opened on one is served by the other, a logout on either ends
// it on both, and a client given both servers moves on when one goes away.
#include "RemoteSession.h"
#include "TestDatabases.h"

#include "wire/RemoteHostLogin.h"
#include "wire/WireProtocol.h"
#include "wire/WireVariant.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QSqlQuery>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace testserver;
using nlohmann::json;

namespace
{

class SharedSessionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_first.start({"--threads", "2"});
        m_second.start({"--threads", "2"});
    }

    // Both servers, the first one first, as a client lists them.
    QString bothServers() const { return m_first.computerName() + "," + m_second.computerName(); }

    ServerProcess m_first{suitedb::Dialect::Postgres, "shared_sessions_pg"};
    ServerProcess m_second{m_first, "shared_sessions_pg_second"};
};

// One request of the protocol to one server; the answer's status and body.
std::pair<int, json> post(ServerProcess &server, const char *path, const json &body,
                          const QString &token = {})
{
    httplib::Client client("127.0.0.1", server.port());
    httplib::Headers headers;
    if (!token.isEmpty())
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    const auto answer = client.Post(path, headers, body.dump(), wire::jsonContentType);
    if (!answer)
        return {-1, json()};
    const bool isJson = answer->get_header_value("Content-Type") == wire::jsonContentType;
    return {answer->status, isJson ? json::parse(answer->body) : json(answer->body)};
}

json callBody(const char *name, const QList<rtl::Variant> &args)
{
    json encoded = json::array();
    for (const rtl::Variant &arg : args)
        encoded.push_back(wire::toJson(arg));
    return {{"name", name}, {"args", encoded}};
}

const json companiesFetch = {{"provider", "DtsGnEmpre"},
                             {"commandText", "SELECT * FROM GN_EMPRE"},
                             {"params", json::array()}};

TEST_F(SharedSessionsTest, ASessionFromOneServerIsServedByTheOtherUntilALogoutOnEither)
{
    // Connected on the first, prepared and logged in on the second.
    const auto [connected, connection] =
        post(m_first, wire::pathConnect, {{"programId", dcomProgramId.toStdString()}});
    ASSERT_EQ(connected, 200);
    const QString connectionToken = QString::fromStdString(connection["connection"]);
    const auto [prepared, preparation] =
        post(m_second, wire::pathCall,
             callBody("Set_Appserver", {QStringLiteral("DCOM"), bothServers()}), connectionToken);
    EXPECT_EQ(prepared, 200) << preparation.dump();
    const auto [loggedInStatus, login] =
        post(m_second, wire::pathCall,
             callBody("ProgramLogin", {loginRequest(hostSession(m_first, "DEMOC"), "DEMOC", 1),
                                       rtl::Variant(), QString()}),
             connectionToken);
    ASSERT_EQ(loggedInStatus, 200) << login.dump();
    ASSERT_EQ(login["result"], wire::toJson(rtl::Variant(0))) << login.dump();
    const QString session = QString::fromStdString(login["session"]);

    // Each server serves what the other began.
    EXPECT_EQ(post(m_first, wire::pathFetch, companiesFetch, session).first, 200);
    EXPECT_EQ(
        post(m_first, wire::pathCall, callBody("AsignaEmpresa", {rtl::Variant(2)}), session).first,
        200);
    EXPECT_EQ(post(m_second, wire::pathFetch, companiesFetch, session).first, 200);
    EXPECT_EQ(post(m_second, wire::pathFetch, companiesFetch, connectionToken).first, 401);

    // A logout on one server is one on both.
    EXPECT_EQ(post(m_second, wire::pathDisconnect, json::object(), session).first, 200);
    EXPECT_EQ(post(m_first, wire::pathFetch, companiesFetch, session).first, 401);
    EXPECT_EQ(post(m_second, wire::pathFetch, companiesFetch, session).first, 401);

    // The sessions' table is out of the client role's reach.
    QSqlDatabase db = testdb::openExisting(suitedb::Dialect::Postgres, m_first.databaseUrl());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("SELECT has_table_privilege('lurien_cliente', 'sv_sesio', "
                           "'SELECT, INSERT, UPDATE, DELETE')"));
    ASSERT_TRUE(query.next());
    EXPECT_FALSE(query.value(0).toBool());
    query.finish();
    testdb::close(db);
}

TEST_F(SharedSessionsTest, AClientGoesOnOnTheOtherServerWhenItsServerIsKilled)
{
    wire::RemoteConnection connection;
    connection.setComputerName(bothServers());
    connection.setServerGuid(dcomClassId);
    connection.setServerName(dcomProgramId);
    connection.open();
    const LoginAnswer login =
        programLogin(connection, loginRequest(hostSession(m_first, "DEMOC"), "DEMOC", 1));
    ASSERT_EQ(login.status, 0) << login.error.toStdString();
    const db::ProviderRequest fetch{"DtsGnEmpre", "SELECT * FROM GN_EMPRE", {}};
    const int companies = connection.getRecords(fetch).rowCount();
    EXPECT_GT(companies, 0);

    m_first.stop(SIGKILL);
    EXPECT_EQ(connection.getRecords(fetch).rowCount(), companies);
    EXPECT_FALSE(connection.call("BuscarFechaServidor").isEmpty());
    connection.close();
    EXPECT_FALSE(connection.connected());
}

// A server that reads a request and hangs up without answering, as one does
// that dies while it works.
class HangingUpServer
{
public:
    HangingUpServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length);
        ::listen(m_socket, 8);
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~HangingUpServer()
    {
        m_stopping = true;
        m_thread.join();
        ::close(m_socket);
    }

    QString computerName() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    int requests() const { return m_requests; }

private:
    void serve()
    {
        while (!m_stopping) {
            pollfd waiting{m_socket, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int peer = ::accept(m_socket, nullptr, nullptr);
            if (peer < 0)
                continue;
            char buffer[65536];
            if (::recv(peer, buffer, sizeof buffer, 0) > 0)
                ++m_requests;
            ::close(peer);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// What reached a server that then failed goes again to the next one only
// when it is safe to repeat (the host login is not, connect and fetch are);
// what never reached it always does.
TEST_F(SharedSessionsTest, OnlyRequestsSafeToRepeatGoAgainAfterReachingAFailedServer)
{
    HangingUpServer hangingUp;
    const QString second = m_second.computerName();

    // The host login may have been served: not repeated.
    try {
        wire::remoteHostLogin(hangingUp.computerName() + "," + second, "DEMOC", demoPassword);
        ADD_FAILURE() << "the host login went to the second server";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(hangingUp.computerName()))
            << error.message().toStdString();
    }
    EXPECT_EQ(hangingUp.requests(), 1);
    // Refused before it was sent: repeated.
    EXPECT_FALSE(
        wire::remoteHostLogin("127.0.0.1:1," + second, "DEMOC", demoPassword).session.isEmpty());

    // Connecting is safe to repeat; the connection then stays on the second.
    wire::RemoteConnection connection;
    connection.setComputerName(hangingUp.computerName() + "," + second);
    connection.setServerName(dcomProgramId);
    connection.open();
    EXPECT_EQ(hangingUp.requests(), 2);
    const LoginAnswer login =
        programLogin(connection, loginRequest(hostSession(m_second, "DEMOC"), "DEMOC", 1));
    EXPECT_EQ(login.status, 0) << login.error.toStdString();
    EXPECT_EQ(hangingUp.requests(), 2);

    // A fetch whose server is gone, then one that hangs up on it, ends on
    // the third server of the list.
    wire::RemoteConnection fetching;
    fetching.setComputerName(m_first.computerName() + "," + hangingUp.computerName() + "," +
                             second);
    fetching.setServerName(dcomProgramId);
    fetching.open();
    ASSERT_EQ(
        programLogin(fetching, loginRequest(hostSession(m_first, "DEMOC"), "DEMOC", 1)).status, 0);
    m_first.stop(SIGKILL);
    EXPECT_GT(fetching.getRecords({"DtsGnEmpre", "SELECT * FROM GN_EMPRE", {}}).rowCount(), 0);
    EXPECT_EQ(hangingUp.requests(), 3);
}

} // namespace
