#pragma once
// The protocol's HTTP/1.1 front (appserver/PROTOCOL.md): routes, JSON
// bodies, tokens, the status of each failure, HTTPS when a certificate is
// given, a pool of worker threads (each with its own database connection).

#include <QString>

#include <memory>

namespace httplib
{
class Server;
}

namespace appserver
{

struct ServerContext;

class HttpServer
{
public:
    explicit HttpServer(ServerContext &context);
    ~HttpServer();

    // Binds the listening socket; returns the port (the chosen one for port
    // 0). rtl::OSError when the address cannot be bound or the certificate
    // cannot be loaded.
    int bind();
    // Serves until stop(); returns once the requests under way have finished.
    void run();
    // From any thread (the signal watcher).
    void stop();

    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

private:
    void installRoutes();

    ServerContext &m_context;
    std::unique_ptr<httplib::Server> m_server;
};

} // namespace appserver
