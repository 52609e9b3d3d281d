#include "HttpServer.h"

#include "RequestHandlers.h"
#include "ServerContext.h"
#include "ServerLog.h"

#include "db/WireProtocol.h"

#include "rtl/Exception.h"

#include <httplib.h>

#include <QElapsedTimer>

namespace appserver
{

namespace
{

constexpr size_t maxRequestBytes = size_t(256) * 1024 * 1024;
// An idle kept-alive connection holds its worker until this passes, also when
// the server stops; clients open a new connection when they need one.
constexpr time_t keepAliveSeconds = 2;
constexpr time_t socketTimeoutSeconds = 60;

std::unique_ptr<httplib::Server> newServer(const ServerSettings &settings)
{
    if (settings.tlsCertificate.isEmpty() != settings.tlsKey.isEmpty())
        throw rtl::OSError(QStringLiteral("HTTPS necesita --tls-cert y --tls-key juntos"));
    if (settings.tlsCertificate.isEmpty())
        return std::make_unique<httplib::Server>();
    auto server =
        std::make_unique<httplib::SSLServer>(settings.tlsCertificate.toLocal8Bit().constData(),
                                             settings.tlsKey.toLocal8Bit().constData());
    if (!server->is_valid())
        throw rtl::OSError(QStringLiteral("No se pudo cargar el certificado %1 o su clave %2")
                               .arg(settings.tlsCertificate, settings.tlsKey));
    return server;
}

} // namespace

HttpServer::HttpServer(ServerContext &context)
    : m_context(context), m_server(newServer(context.settings))
{
    const int threads = std::max(1, context.settings.threads);
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    m_server->set_payload_max_length(maxRequestBytes);
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(100000);
    m_server->set_keep_alive_timeout(keepAliveSeconds);
    m_server->set_read_timeout(socketTimeoutSeconds, 0);
    m_server->set_write_timeout(socketTimeoutSeconds, 0);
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
    m_server->stop();
}

void HttpServer::installRoutes()
{
    using Handler = void (*)(ServerContext &, const httplib::Request &, httplib::Response &);
    const auto route = [this](Handler handler) {
        return [this, handler](const httplib::Request &request, httplib::Response &response) {
            answer(m_context, request, response, handler);
        };
    };
    m_server->Get(db::wire::pathServer, route(handleServerInfo));
    m_server->Post(db::wire::pathHostLogin, route(handleHostLogin));
    m_server->Post(db::wire::pathConnect, route(handleConnect));
    m_server->Post(db::wire::pathDisconnect, route(handleDisconnect));
    m_server->Post(db::wire::pathCall, route(handleCall));
    m_server->Post(db::wire::pathFetch, route(handleFetch));
    m_server->Post(db::wire::pathExecute, route(handleExecute));
    m_server->Post(db::wire::pathApply, route(handleApply));
    m_server->set_error_handler([](const httplib::Request &request, httplib::Response &response) {
        if (response.body.empty())
            answerUnrouted(request, response);
    });
    m_server->set_logger([](const httplib::Request &request, const httplib::Response &response) {
        log::info(
            QStringLiteral("%1 %2 %3 %4")
                .arg(QString::fromStdString(request.method), QString::fromStdString(request.path))
                .arg(response.status)
                .arg(QString::fromStdString(request.remote_addr)));
    });
}

} // namespace appserver
