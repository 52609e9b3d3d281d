/*
 * Sends JSON requests through one httplib client and turns what comes back into a parsed object, a
 * stream of bytes or an exception. post() and get() pass their result to answerOf(), which checks
 * the transport, then the status, then the JSON shape. postStreamed() builds its request by hand,
 * because it must know the status before the body arrives to decide where the bytes go. The client
 * is configured once in the constructor, so its time-outs and TLS settings hold for later
 * requests.
 */
#include "RemoteHttp.h"

#include "db/WireError.h"
#include "db/WireProtocol.h"
#include "db/WireVariant.h"

#include "rtl/Exception.h"

#include <httplib.h>

using nlohmann::json;

namespace db::detail
{

namespace
{

// The default branch falls back to httplib's own text, so an error without a case here still gives
// a reason.
QString reasonOf(httplib::Error error)
{
    switch (error) {
    case httplib::Error::Connection:
        return QStringLiteral("no se pudo establecer la conexión");
    case httplib::Error::ConnectionTimeout:
        return QStringLiteral("se agotó el tiempo de espera de la conexión");
    case httplib::Error::Read:
        return QStringLiteral(
            "no llegó la respuesta (conexión cerrada o tiempo de espera agotado)");
    case httplib::Error::Write:
        return QStringLiteral("no se pudo enviar la petición");
    case httplib::Error::SSLConnection:
        return QStringLiteral("falló la conexión segura (TLS)");
    case httplib::Error::SSLLoadingCerts:
        return QStringLiteral("no se pudieron cargar los certificados de confianza");
    case httplib::Error::SSLServerVerification:
        return QStringLiteral("el certificado del servidor no es de confianza");
    default:
        return QString::fromStdString(httplib::to_string(error));
    }
}

} // namespace

int rpcTimeoutSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("LURIEN_RPC_TIMEOUT", &ok);
    // An unset or non-numeric variable clears `ok`, and zero or a negative number fails the second
    // test: "30" gives 30, "0" and "abc" give the default.
    return ok && seconds > 0 ? seconds : wire::defaultTimeoutSeconds;
}

RemoteHttp::RemoteHttp(const RemoteEndpoint &endpoint, int timeoutSeconds)
    : m_endpoint(endpoint),
      m_client(std::make_unique<httplib::Client>(endpoint.baseUrl().toStdString()))
{
    m_client->set_keep_alive(true);
    m_client->set_tcp_nodelay(true); // headers and body go out at once, not 40 ms apart
    m_client->set_connection_timeout(timeoutSeconds, 0);
    m_client->set_read_timeout(timeoutSeconds, 0);
    m_client->set_write_timeout(timeoutSeconds, 0);
    if (endpoint.https) {
        m_client->enable_server_certificate_verification(true);
        // Unset or empty leaves the client's own choice of certificate authorities in place.
        const QByteArray caFile = qgetenv("LURIEN_RPC_CA_FILE");
        if (!caFile.isEmpty())
            m_client->set_ca_cert_path(caFile.toStdString());
    }
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
RemoteHttp::~RemoteHttp() = default;

namespace
{

// The body of a 200; raises otherwise.
std::string &checkedBody(httplib::Result &result, const QString &address)
{
    // Without a response there is no status to read, so this test has to come first.
    if (!result)
        throw rtl::DatabaseError(
            QStringLiteral("No hay comunicación con el servidor de aplicaciones %1: %2")
                .arg(address, reasonOf(result.error())));
    if (result->status != 200)
        wire::raiseError(result->status, result->body);
    // The reference points into `result`, which must outlive its use; answerOf() holds the result
    // by value for that reason.
    return result->body;
}

json answerOf(httplib::Result result, const QString &address)
{
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // turns into a DatabaseError. Valid JSON that is not an object, such as [1], is refused as
    // well.
    json answer = json::parse(checkedBody(result, address), nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        throw rtl::DatabaseError(
            QStringLiteral("Respuesta no válida del servidor de aplicaciones %1").arg(address));
    return answer;
}

} // namespace

namespace
{

httplib::Headers headersFor(const QString &token)
{
    httplib::Headers headers;
    // An empty token sends no Authorization header at all, rather than a bare "Bearer ".
    if (!token.isEmpty())
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    return headers;
}

} // namespace

json RemoteHttp::post(const char *path, const json &body, const QString &token)
{
    return answerOf(m_client->Post(path, headersFor(token), body.dump(), wire::jsonContentType),
                    address());
}

void RemoteHttp::postStreamed(const char *path, const json &body, const QString &token,
                              const std::function<bool(const char *, std::size_t)> &receive)
{
    // The body of a failed answer is a short JSON error, kept to raise it.
    constexpr std::size_t maxErrorBody = 1 << 20;
    httplib::Request request;
    request.method = "POST";
    request.path = path;
    request.headers = headersFor(token);
    request.headers.emplace("Content-Type", wire::jsonContentType);
    request.body = body.dump();
    int status = 0;
    std::string errorBody;
    std::exception_ptr failure;
    bool stopped = false;
    // httplib calls this once the headers are in and before the content receiver, so `status` is
    // set when the first piece of the body arrives.
    request.response_handler = [&](const httplib::Response &response) {
        status = response.status;
        return true;
    };
    request.content_receiver = [&](const char *data, size_t size, uint64_t, uint64_t) {
        if (status != 200) {
            // Appends no more than the room left: with 1,048,000 bytes kept and 4,096 arriving,
            // 576 are added. Later pieces add nothing but are still read, so the request ends
            // normally.
            errorBody.append(
                data, std::min(size, maxErrorBody - std::min(maxErrorBody, errorBody.size())));
            return true;
        }
        try {
            stopped = !receive(data, size);
        } catch (...) {
            // The exception is carried out of httplib's call and rethrown once send() has
            // returned.
            failure = std::current_exception();
            return false;
        }
        return !stopped;
    };
    const httplib::Result result = m_client->send(request);
    // A receiver that returns false makes send() report a failure, so `failure` and `stopped` are
    // tested before `result`; otherwise a deliberate stop would be raised as lost communication.
    if (failure)
        std::rethrow_exception(failure);
    if (stopped)
        return;
    if (!result)
        throw rtl::DatabaseError(
            QStringLiteral("No hay comunicación con el servidor de aplicaciones %1: %2")
                .arg(address(), reasonOf(result.error())));
    if (status != 200)
        wire::raiseError(status, errorBody);
}

json RemoteHttp::get(const char *path)
{
    return answerOf(m_client->Get(path), address());
}

} // namespace db::detail
