#pragma once
// The protocol's HTTP/1.1 front (appserver/PROTOCOL.md): routes, JSON
// bodies, tokens, the status of each failure, HTTPS when a certificate is
// given. Many HTTP threads serve the connections (an idle or slow socket
// holds one of them for at most its time-out); the database work of every
// request runs on the few database threads (DatabaseWorkers.h), that of a
// host login on as many threads of its own, that of a streamed fetch on a
// stream thread of its own (StreamWorkers.h). Bodies are
// bounded before they are read (BoundedHttpServer.h), and one peer has at
// most a bounded number of connections and requests under way.

#include "DatabaseWorkers.h"
#include "OpenStreams.h"
#include "RequestLimits.h"
#include "StreamWorkers.h"

#include <QString>

#include <atomic>
#include <memory>

namespace httplib
{
class Server;
struct Request;
struct Response;
} // namespace httplib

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
    // From any thread (the signal watcher): new requests are refused (503),
    // those under way finish; past the settings' stopSeconds the streamed
    // answers still open end with their cut frame and the client statements
    // still running are stopped; then the server stops.
    void stop();

    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

private:
    void installRoutes();
    void installLimits();
    // Counts the request against its peer; false (answered 429) when the
    // peer has its limit under way.
    bool enterPeer(const httplib::Request &request, httplib::Response &response);
    void serveFetch(const httplib::Request &request, httplib::Response &response);

    ServerContext &m_context;
    std::unique_ptr<httplib::Server> m_server;
    DatabaseWorkers m_workers;
    DatabaseWorkers m_loginWorkers; // host logins: their password checks
    StreamWorkers m_streamWorkers;
    PeerRequests m_peers;
    OpenStreams m_streams;
    std::atomic<bool> m_draining{false};
};

} // namespace appserver
