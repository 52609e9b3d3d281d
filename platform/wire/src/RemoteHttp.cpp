#include "RemoteHttp.h"

#include "BoundedClient.h"

#include "wire/CompactPacket.h"
#include "wire/WireError.h"
#include "wire/WireProtocol.h"
#include "wire/WireVariant.h"

#include "rtl/Exception.h"

#include <httplib.h>

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

using nlohmann::json;

namespace wire::detail
{

namespace
{

QString reasonOf(httplib::Error error, AnswerRefusal refusal, int deadlineSeconds)
{
    switch (refusal) {
    case AnswerRefusal::HeadTooLarge:
        return QStringLiteral("la cabecera de la respuesta excede el tamaño admitido");
    case AnswerRefusal::BodyTooLarge:
        return QStringLiteral("la respuesta excede el tamaño admitido");
    case AnswerRefusal::DeadlinePassed:
        return QStringLiteral("la respuesta no terminó en el plazo de %1 s").arg(deadlineSeconds);
    case AnswerRefusal::None:
        break;
    }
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
    // ok is false when the variable is unset or not a whole number; "0" and "-5" parse but fail
    // the test above 0, so the default applies to them as well.
    const int seconds = qEnvironmentVariableIntValue("LURIEN_RPC_TIMEOUT", &ok);
    return ok && seconds > 0 ? seconds : wire::defaultTimeoutSeconds;
}

int fetchDeadlineSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("LURIEN_RPC_FETCH_DEADLINE", &ok);
    return ok && seconds > 0 ? seconds : wire::defaultFetchDeadlineSeconds;
}

RemoteHttp::RemoteHttp(const QList<RemoteEndpoint> &endpoints, int timeoutSeconds,
                       int deadlineSeconds)
    : m_endpoints(endpoints), m_timeoutSeconds(timeoutSeconds), m_deadlineSeconds(deadlineSeconds),
      m_client(newClient(endpoints.first()))
{
}

std::shared_ptr<httplib::ClientImpl> RemoteHttp::newClient(const RemoteEndpoint &endpoint) const
{
    std::shared_ptr<httplib::ClientImpl> client = newBoundedClient(endpoint);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true); // headers and body go out at once, not 40 ms apart
    client->set_connection_timeout(m_timeoutSeconds, 0);
    client->set_read_timeout(m_timeoutSeconds, 0);
    client->set_write_timeout(m_timeoutSeconds, 0);
    if (endpoint.https) {
        client->enable_server_certificate_verification(true);
        const QByteArray caFile = qgetenv("LURIEN_RPC_CA_FILE");
        if (!caFile.isEmpty())
            client->set_ca_cert_path(caFile.toStdString());
    }
    return client;
}

RemoteHttp::~RemoteHttp() = default;

namespace
{

// A server that is stopping answers 503 before it does anything of a
// request: for the client it is one that could not be reached.
constexpr int stoppingStatus = 503;

// The error of a failed answer: ServerUnreachable for a stopping server's.
[[noreturn]] void raiseAnswer(int status, const std::string &body)
{
    if (status == stoppingStatus)
        throw ServerUnreachable(wire::errorMessage(status, body));
    wire::raiseError(status, body);
}

// An answer that is not streamed is a JSON document of at most this size.
constexpr std::size_t maxAnswerBytes = std::size_t(256) << 20;
// A streamed answer is bounded by its reader and its deadline.
constexpr std::size_t unboundedAnswer = std::numeric_limits<std::size_t>::max();

QString unreachable(const QString &address, const QString &reason)
{
    return QStringLiteral("No hay comunicación con el servidor de aplicaciones %1: %2")
        .arg(address, reason);
}

// The body of a 200; raises otherwise.
std::string &checkedBody(httplib::Result &result, const QString &address, const QString &reason)
{
    if (!result)
        throw ServerUnreachable(unreachable(address, reason));
    if (result->status != 200)
        raiseAnswer(result->status, result->body);
    return result->body;
}

json answerOf(const std::string &body, const QString &address)
{
    // With exceptions switched off, bad JSON comes back as a discarded value, which is raised
    // below with the server's address.
    json answer = json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        throw rtl::DatabaseError(
            QStringLiteral("Respuesta no válida del servidor de aplicaciones %1").arg(address));
    return answer;
}

// The requests that do the same on any server however often they arrive.
bool safeToRepeat(const char *path)
{
    for (const char *repeatable : {wire::pathConnect, wire::pathDisconnect, wire::pathFetch})
        if (std::strcmp(path, repeatable) == 0)
            return true;
    return false;
}

// A refusal of a request that did nothing because its address had too many
// under way: it is sent again after the wait the server asks for (with a
// little jitter, so that the clients refused together do not all come back
// together), for at most busyRetryLimitSeconds after the first attempt.
bool waitedForBusyServer(const httplib::Result &result,
                         std::chrono::steady_clock::time_point started)
{
    if (!result || result->status != 429 || !result->has_header(wire::busyRetryHeader))
        return false;
    const int asked = std::clamp(std::atoi(result->get_header_value(wire::busyRetryHeader).c_str()),
                                 0, wire::busyRetrySeconds * 5);
    const auto wait = std::chrono::milliseconds(
        asked * 1000 / 2 + QRandomGenerator::global()->bounded(asked * 1000 + 1));
    if (std::chrono::steady_clock::now() + wait - started >
        std::chrono::seconds(wire::busyRetryLimitSeconds))
        return false;
    std::this_thread::sleep_for(wait);
    return true;
}

// Tells send what it may do: Unsent can go to another server, MaybeSent only if the request is
// repeatable, and Other ends the attempt without changing server.
enum class Failure { None, Unsent, MaybeSent, Other };

Failure failureOf(const httplib::Result &result)
{
    if (result)
        return result->status == stoppingStatus ? Failure::Unsent : Failure::None;
    switch (result.error()) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
        return Failure::Unsent;
    case httplib::Error::Read:
    case httplib::Error::Write:
        return Failure::MaybeSent;
    default:
        return Failure::Other; // TLS refusals and the like: the same on every server
    }
}

} // namespace

QString RemoteHttp::address() const
{
    QMutexLocker lock(&m_mutex);
    return m_endpoints.at(m_current).baseUrl();
}

httplib::Result RemoteHttp::send(const std::function<bool()> &repeatable, const Request &request,
                                 std::size_t answerBytes, Attempt &attempt)
{
    const auto started = std::chrono::steady_clock::now();
    for (int tried = 1;; ++tried) {
        std::shared_ptr<httplib::ClientImpl> client;
        {
            QMutexLocker lock(&m_mutex);
            client = m_client;
            attempt.address = m_endpoints.at(m_current).baseUrl();
        }
        AnswerBounds bounds;
        bounds.bodyBytes = answerBytes;
        bounds.deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(m_deadlineSeconds);
        const AnswerBoundsScope scope(bounds);
        httplib::Result result = request(*client);
        if (waitedForBusyServer(result, started)) {
            --tried;
            continue;
        }
        if (!result)
            attempt.reason = reasonOf(result.error(), scope.refusal(), m_deadlineSeconds);
        const Failure failure = failureOf(result);
        if (failure == Failure::None || failure == Failure::Other || m_endpoints.size() < 2)
            return result;
        {
            // On to the next server, unless another thread moved on already.
            QMutexLocker lock(&m_mutex);
            if (m_client == client) {
                m_current = (m_current + 1) % int(m_endpoints.size());
                m_client = newClient(m_endpoints.at(m_current));
            }
        }
        if (tried >= m_endpoints.size() || (failure == Failure::MaybeSent && !repeatable()))
            return result;
    }
}

namespace
{

httplib::Headers headersFor(const QString &token)
{
    httplib::Headers headers;
    if (!token.isEmpty())
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    return headers;
}

} // namespace

json RemoteHttp::post(const char *path, const json &body, const QString &token)
{
    const httplib::Headers headers = headersFor(token);
    const std::string text = body.dump();
    const bool repeatable = safeToRepeat(path);
    Attempt attempt;
    httplib::Result result =
        send([repeatable] { return repeatable; },
             [&](httplib::ClientImpl &client) {
                 return client.Post(path, headers, text, wire::jsonContentType);
             },
             maxAnswerBytes, attempt);
    return answerOf(checkedBody(result, attempt.address, attempt.reason), attempt.address);
}

void RemoteHttp::postStreamed(const char *path, const json &body, const QString &token,
                              const std::function<bool(const char *, std::size_t)> &receive)
{
    // The body of a failed answer is a short JSON error, kept to raise it.
    constexpr std::size_t maxErrorBody = 1 << 20;
    const httplib::Headers headers = headersFor(token);
    const std::string text = body.dump();
    int status = 0; // of the answer, once its headers have come
    std::string errorBody;
    std::exception_ptr failure;
    bool stopped = false;
    const auto streamed = [&](httplib::ClientImpl &client) {
        status = 0;
        errorBody.clear();
        httplib::Request request;
        request.method = "POST";
        request.path = path;
        request.headers = headers;
        request.headers.emplace("Content-Type", wire::jsonContentType);
        request.body = text;
        request.response_handler = [&](const httplib::Response &response) {
            status = response.status;
            return true;
        };
        request.content_receiver = [&](const char *data, size_t size, uint64_t, uint64_t) {
            if (status != 200) {
                errorBody.append(
                    data, std::min(size, maxErrorBody - std::min(maxErrorBody, errorBody.size())));
                return true;
            }
            try {
                stopped = !receive(data, size);
            } catch (...) {
                failure = std::current_exception();
                return false;
            }
            return !stopped;
        };
        return client.send(request);
    };
    // Once an answer has begun to arrive, part of it may have been taken:
    // it is not asked for again.
    const bool repeatable = safeToRepeat(path);
    Attempt attempt;
    const httplib::Result result =
        send([&] { return repeatable && status == 0; }, streamed, unboundedAnswer, attempt);
    if (failure)
        std::rethrow_exception(failure);
    if (stopped)
        return;
    if (!result) {
        const QString problem = unreachable(attempt.address, attempt.reason);
        // Rows may have been taken already: the rest can still be asked for.
        if (status == 200)
            throw StreamCut(problem);
        throw ServerUnreachable(problem);
    }
    if (status != 200)
        raiseAnswer(status, errorBody);
}

json RemoteHttp::get(const char *path)
{
    Attempt attempt;
    httplib::Result result =
        send([] { return true; }, [&](httplib::ClientImpl &client) { return client.Get(path); },
             maxAnswerBytes, attempt);
    return answerOf(checkedBody(result, attempt.address, attempt.reason), attempt.address);
}

} // namespace wire::detail
