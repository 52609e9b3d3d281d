#include "HttpServer.h"

#include "BearerToken.h"
#include "BoundedHttpServer.h"
#include "CompactFetch.h"
#include "ReplyStream.h"
#include "RequestHandlers.h"
#include "RequestRecord.h"
#include "RequestSession.h"
#include "ServerContext.h"
#include "ServerErrors.h"
#include "ServerLog.h"
#include "ServiceRequests.h"
#include "WorkerDatabase.h"

#include "wire/WireError.h"
#include "wire/WireProtocol.h"

#include "rtl/Exception.h"

#include <httplib.h>

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace appserver
{

namespace
{

// An idle kept-alive connection holds its HTTP thread until this passes,
// also when the server stops; clients open a new connection when they need
// one.
constexpr time_t keepAliveSeconds = 2;
// The longest wait for the next bytes of a request (a client that stops
// sending mid-request, a body shorter than its Content-Length).
constexpr time_t readTimeoutSeconds = 10;
// A client that takes no bytes of an answer for this long is cut off: a
// compact fetch holds its stream thread until its reader takes the rows.
constexpr time_t writeTimeoutSeconds = 10;
// A streamed answer's bytes that wait for the HTTP thread: one packet.
constexpr std::size_t streamWaitingBytes = 1;
// A stream thread idle this long ends, and its connections close.
constexpr std::chrono::seconds streamThreadIdle{30};

void replyError(httplib::Response &response, int status, const QString &message)
{
    response.status = status;
    response.set_header("Connection", "close");
    response.set_content(wire::errorToJson(message, QStringLiteral("EDatabaseError")).dump(),
                         wire::jsonContentType);
}

ConnectionBounds connectionBounds(const ServerSettings &settings)
{
    ConnectionBounds bounds;
    bounds.keepAliveMs = int(keepAliveSeconds * 1000);
    bounds.readMs = bounds.headMs = bounds.firstRequestMs = int(readTimeoutSeconds * 1000);
    bounds.writeMs = int(writeTimeoutSeconds * 1000);
    bounds.connectionsPerPeer = settings.limits.connectionsPerPeer;
    return bounds;
}

} // namespace

HttpServer::HttpServer(ServerContext &context)
    : m_context(context),
      m_server(
          newBoundedServer(connectionBounds(context.settings),
                           context.settings.tlsCertificate.toLocal8Bit().toStdString(),
                           context.settings.tlsKey.toLocal8Bit().toStdString(),
                           [&context](const std::string &peer, int status, const QString &reason) {
                               recordRefusal(context, peer, status, reason);
                           })),
      m_workers(context.settings.threads), m_loginWorkers(context.settings.threads),
      m_streamWorkers(context.settings.streamThreads, streamThreadIdle),
      m_peers(context.settings.limits.requestsPerPeer)
{
    const int threads = std::max(1, context.settings.httpThreads);
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    m_server->set_payload_max_length(context.settings.limits.body);
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(100000);
    m_server->set_keep_alive_timeout(keepAliveSeconds);
    m_server->set_read_timeout(readTimeoutSeconds, 0);
    m_server->set_write_timeout(writeTimeoutSeconds, 0);
    installLimits();
    installRoutes();
}

HttpServer::~HttpServer() = default;

int HttpServer::bind()
{
    const ServerSettings &settings = m_context.settings;
    const std::string host = settings.listenHost.toStdString();
    int port = settings.listenPort;
    if (port == 0)
        port = m_server->bind_to_any_port(host);
    else if (!m_server->bind_to_port(host, port))
        port = -1;
    if (port <= 0)
        throw rtl::OSError(QStringLiteral("No se puede escuchar en %1:%2")
                               .arg(settings.listenHost)
                               .arg(settings.listenPort));
    return port;
}

void HttpServer::run()
{
    m_server->listen_after_bind();
}

void HttpServer::stop()
{
    m_draining = true;
    QElapsedTimer waited;
    waited.start();
    const qint64 limit = qint64(m_context.settings.stopSeconds) * 1000;
    while (m_peers.inFlight() > 0 && waited.elapsed() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (m_peers.inFlight() > 0) {
        log::warning(QStringLiteral("%1 peticiones siguen en curso: se cortan sus respuestas y "
                                    "se detienen sus sentencias")
                         .arg(m_peers.inFlight()));
        // The streams first, so that a statement stopped under a stream
        // ends it with the cut frame, not as a failure.
        m_streams.stopAll();
        interruptClientStatements();
        while (m_peers.inFlight() > 0 && waited.elapsed() < limit + 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_server->stop();
}

void HttpServer::installLimits()
{
    // Before the body is read: a request that is refused costs no more than
    // its headers.
    m_server->set_pre_routing_handler(
        [this](const httplib::Request &request, httplib::Response &response) {
            beginRequest();
            if (m_draining) {
                replyError(response, 503, serverStoppingMessage());
                return httplib::Server::HandlerResponse::Handled;
            }
            const RequestLimits &limits = m_context.settings.limits;
            std::optional<Session> session;
            try {
                session = sessionOfRequest(*m_context.sessions,
                                           QString::fromStdString(bearerToken(request)).trimmed());
            } catch (const rtl::Exception &error) {
                // The sessions' database does not answer: nothing was done.
                replyError(response, 503, error.message());
                return httplib::Server::HandlerResponse::Handled;
            }
            const bool loggedIn = session && session->loggedIn;
            const size_t allowed = loggedIn ? limits.body : limits.bodyBeforeLogin;
            const std::string length = request.get_header_value("Content-Length");
            size_t announced = 0;
            try {
                announced = length.empty() ? 0 : size_t(std::stoull(length));
            } catch (const std::exception &) {
                replyError(response, 400, QStringLiteral("Content-Length no válido"));
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!loggedIn && request.has_header("Transfer-Encoding")) {
                replyError(response, 411,
                           QStringLiteral("Una petición sin sesión debe anunciar su longitud"));
                return httplib::Server::HandlerResponse::Handled;
            }
            allowRequestBody(allowed);
            if (announced > allowed) {
                replyError(response, 413,
                           QStringLiteral("La petición supera los %1 bytes permitidos%2")
                               .arg(allowed)
                               .arg(loggedIn ? QString() : QStringLiteral(" sin sesión")));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
}

bool HttpServer::enterPeer(const httplib::Request &request, httplib::Response &response)
{
    if (m_peers.enter(request.remote_addr))
        return true;
    replyError(response, 429,
               QStringLiteral("Demasiadas peticiones a la vez desde %1")
                   .arg(QString::fromStdString(request.remote_addr)));
    response.set_header(wire::busyRetryHeader, std::to_string(wire::busyRetrySeconds));
    recordAnswer(m_context, request, response);
    return false;
}

void HttpServer::serveFetch(const httplib::Request &request, httplib::Response &response)
{
    if (!enterPeer(request, response))
        return;
    RequestRecord &record = currentRequest();
    // The rows go from the database thread through the stream to this
    // thread, which writes them; a whole answer (XML, or a failure before
    // the first packet) is in the response when the work ends unbegun. A
    // compact fetch holds its thread at its reader's pace: a stream thread,
    // so that the database threads stay free for short requests.
    auto stream = std::make_shared<ReplyStream>(streamWaitingBytes);
    m_streams.add(stream);
    std::function<void()> fetch = [&, stream] {
        const RequestRecordScope recording(record);
        answer(m_context, request, response,
               [&](ServerContext &context, const httplib::Request &r, httplib::Response &a) {
                   handleFetch(context, r, a, *stream);
               });
        stream->close();
    };
    auto work = std::make_shared<std::shared_future<void>>(
        asksForCompactPackets(request.body) ? m_streamWorkers.start(std::move(fetch))
                                            : m_workers.start(std::move(fetch)));
    if (!stream->waitForBegin()) {
        work->wait();
        m_streams.remove(stream);
        m_peers.leave(request.remote_addr);
        recordAnswer(m_context, request, response);
        return;
    }
    // The request stays under way (a stop waits for it) until the last
    // chunk is written or the client is gone; then the database thread is
    // let go of, and waited for, before this thread serves anything else.
    response.status = 200;
    response.set_chunked_content_provider(
        wire::compactContentType,
        [this, stream, &request, &response, &record](size_t, httplib::DataSink &sink) {
            std::string bytes;
            if (stream->pull(bytes)) {
                record.streamedBytes += qint64(bytes.size());
                return sink.write(bytes.data(), bytes.size());
            }
            recordAnswer(m_context, request, response);
            sink.done();
            return true;
        },
        [this, stream, work, peer = request.remote_addr](bool) {
            stream->cancel();
            work->wait();
            m_streams.remove(stream);
            m_peers.leave(peer);
        });
}

void HttpServer::installRoutes()
{
    using Handler = void (*)(ServerContext &, const httplib::Request &, httplib::Response &);
    // Every request counts against its peer while it runs; the work of those
    // that reach the database runs on a database thread. A host login
    // checks a password, which costs CPU on purpose: on threads of its own,
    // so that many logins at once (every scheduled export starting) leave
    // the database threads to the short requests.
    enum Work { Inline, Database, Login };
    const auto route = [this](Handler handler, Work work) {
        return [this, handler, work](const httplib::Request &request, httplib::Response &response) {
            if (!enterPeer(request, response))
                return;
            RequestRecord &record = currentRequest();
            try {
                if (work != Inline) {
                    (work == Login ? m_loginWorkers : m_workers).run([&] {
                        const RequestRecordScope recording(record);
                        answer(m_context, request, response, handler);
                    });
                } else {
                    answer(m_context, request, response, handler);
                }
            } catch (...) {
                m_peers.leave(request.remote_addr);
                throw;
            }
            m_peers.leave(request.remote_addr);
            // Counted before the answer is written: a client that has its
            // answer finds it in the metrics and the log.
            recordAnswer(m_context, request, response);
        };
    };
    m_server->Get(wire::pathServer, route(handleServerInfo, Inline));
    m_server->Post(wire::pathHostLogin, route(handleHostLogin, Login));
    m_server->Post(wire::pathConnect, route(handleConnect, Inline));
    m_server->Post(wire::pathDisconnect, route(handleDisconnect, Inline));
    m_server->Post(wire::pathCall, route(handleCall, Database));
    m_server->Post(wire::pathFetch,
                   [this](const httplib::Request &request, httplib::Response &response) {
                       serveFetch(request, response);
                   });
    m_server->Post(wire::pathExecute, route(handleExecute, Database));
    m_server->Post(wire::pathApply, route(handleApply, Database));
    m_server->Get(pathHealth, route(handleHealth, Database));
    m_server->Get(pathMetrics, route(handleMetrics, Inline));
    m_server->set_error_handler(
        [this](const httplib::Request &request, httplib::Response &response) {
            if (requestBodyCut())
                replyError(response, 413,
                           QStringLiteral("La petición supera los %1 bytes permitidos")
                               .arg(m_context.settings.limits.body));
            else if (response.body.empty())
                answerUnrouted(request, response);
        });
    m_server->set_logger(
        [this](const httplib::Request &request, const httplib::Response &response) {
            noteAnswer(response);
            // The answers given before routing (refusals, unknown paths,
            // malformed requests) are recorded once written.
            if (!currentRequest().recorded)
                recordAnswer(m_context, request, response);
            endRequest();
        });
}

} // namespace appserver
