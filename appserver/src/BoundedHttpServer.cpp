/*
 * Serves each accepted connection with a loop of its own instead of the HTTP library's. The
 * library passes the socket to process_and_close_socket, which wraps it in a transport and runs
 * serveConnection. That reads one head at a time, gives the library a BoundedStream that starts
 * with it, and then decides whether the connection stays open. Handlers reach the stream in
 * progress through a thread_local, so allowRequestBody, requestBodyCut and noteAnswer work only on
 * the connection's thread while process runs.
 */
#include "BoundedHttpServer.h"

#include "BoundedStream.h"
#include "ConnectionTransport.h"

#include "wire/WireError.h"
#include "wire/WireProtocol.h"

#include "rtl/Exception.h"

#include <httplib.h>

#include <QString>

#include <chrono>
#include <type_traits>
#include <utility>

namespace appserver
{

namespace
{

// The request served on this thread's connection.
struct CurrentRequest {
    BoundedStream *stream = nullptr;
    bool closeAfter = false;
};
// Points into serveConnection's stack, so it is set just before process and cleared right after.
// Another thread sees its own empty copy.
thread_local CurrentRequest current;

const char *statusText(int status)
{
    // A status not listed gets the header-size text, so a new refusal status needs its own case.
    switch (status) {
    case 400:
        return "Bad Request";
    case 414:
        return "URI Too Long";
    case 429:
        return "Too Many Requests";
    default:
        return "Request Header Fields Too Large";
    }
}

// An answer the library never sees: the request was refused before it.
std::string refusalAnswer(int status, const QString &message)
{
    const std::string body = wire::errorToJson(message, QStringLiteral("EDatabaseError")).dump();
    // Too many connections at once is a moment's state: the client may come back.
    const std::string retry = status == 429 ? std::string("\r\n") + wire::busyRetryHeader + ": " +
                                                  std::to_string(wire::busyRetrySeconds)
                                            : std::string();
    // The retry text is either empty or starts with its own line break, so the status line is well
    // formed both ways. Content-Length counts the body's encoded bytes, not its characters.
    return "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) + retry +
           "\r\nContent-Type: " + wire::jsonContentType +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    // The cast truncates toward zero: 0.9 ms left gives 0, which readHead already takes as
    // expired.
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                   deadline - std::chrono::steady_clock::now())
                   .count());
}

// Answers a request refused before routing and tells the observer.
void refuse(ConnectionTransport &transport, const ConnectionBounds &bounds,
            const RefusalObserver &refused, const std::string &peer, int status,
            const QString &reason)
{
    // The observer goes first, so a refusal is reported even when the answer cannot be sent.
    refused(peer, status, reason);
    transport.sendAll(refusalAnswer(status, reason), bounds.writeMs);
}

// Reads one request's head; false when the connection is to be closed
// (idle, too slow, gone, or refused and answered).
bool readHead(ConnectionTransport &transport, const ConnectionBounds &bounds,
              const RefusalObserver &refused, const std::string &peer, int waitMs,
              std::string &carry, RequestHead &head)
{
    // Carried bytes mean the next request has already begun, so there is nothing to wait for.
    if (carry.empty() && !transport.readable(waitMs))
        return false;
    // Fixed once, when the first bytes are there, and each receive gets only what is left of it.
    // With headMs at 10000, a peer that sends a byte every 9 seconds is still dropped after 10
    // seconds.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(bounds.headMs);
    head.feed(carry.data(), carry.size());
    carry.clear();
    char buffer[16 * 1024];
    while (head.state() == RequestHead::State::Incomplete) {
        const int left = millisecondsUntil(deadline);
        if (left <= 0)
            return false;
        const ssize_t read = transport.receive(buffer, sizeof buffer, left);
        if (read <= 0)
            return false;
        head.feed(buffer, std::size_t(read));
    }
    if (head.state() == RequestHead::State::Refused) {
        refuse(transport, bounds, refused, peer, head.status(), QString::fromUtf8(head.reason()));
        return false;
    }
    return true;
}

using ProcessRequest = std::function<bool(httplib::Stream &, bool &clientClosed)>;

void serveConnection(ConnectionTransport &transport, const ConnectionBounds &bounds,
                     const RefusalObserver &refused, PeerRequests &connections,
                     const std::atomic<socket_t> &listening, const ProcessRequest &process)
{
    std::string peer;
    int port = 0;
    transport.peer(peer, port);
    // leave is paired with a successful enter, so the refused path returns without calling it.
    if (!connections.enter(peer)) {
        refuse(transport, bounds, refused, peer, 429,
               QStringLiteral("Demasiadas conexiones a la vez desde %1")
                   .arg(QString::fromStdString(peer)));
        return;
    }
    const StreamTimeouts timeouts{bounds.readMs, bounds.writeMs};
    std::string carry;
    int waitMs = bounds.firstRequestMs;
    // The atomic is read again before each request, so once the listening socket is gone a
    // kept-alive connection ends after the answer in progress.
    while (listening != INVALID_SOCKET) {
        RequestHead head(bounds.head);
        if (!readHead(transport, bounds, refused, peer, waitMs, carry, head))
            break;
        BoundedStream stream(transport, head, timeouts);
        current = CurrentRequest{&stream, false};
        bool clientClosed = false;
        const bool written = process(stream, clientClosed);
        // Copied out first, because the reset on the next line clears it.
        const bool closeAfter = current.closeAfter;
        current = CurrentRequest{};
        // bodyConsumed is false for a chunked, cut or partly read body. With a Content-Length of
        // 100 and 40 bytes read, going on would parse the other 60 as the next head.
        if (!written || clientClosed || closeAfter || !stream.bodyConsumed())
            break;
        // Must be taken before the stream goes out of scope at the end of this pass.
        carry = stream.unread();
        waitMs = bounds.keepAliveMs;
    }
    connections.leave(peer);
}

// The library's server, plain or TLS, with the connection loop above in
// place of its own.
template <class Base> class BoundedServer : public Base
{
public:
    template <class... Args>
    explicit BoundedServer(const ConnectionBounds &bounds, RefusalObserver refused, Args &&...args)
        : Base(std::forward<Args>(args)...), m_bounds(bounds), m_refused(std::move(refused)),
          m_connections(bounds.connectionsPerPeer)
    {
    }

private:
    bool process_and_close_socket(socket_t socket) override
    {
        const std::unique_ptr<ConnectionTransport> transport = openTransport(socket);
        if (!transport)
            return false;
        serveConnection(*transport, m_bounds, m_refused, m_connections, this->svr_sock_,
                        [this](httplib::Stream &stream, bool &closed) {
                            // The false asks the library not to close the connection itself;
                            // serveConnection's loop decides that.
                            return this->process_request(stream, false, closed, nullptr);
                        });
        return true;
    }

    std::unique_ptr<ConnectionTransport> openTransport(socket_t socket)
    {
        // Only SSLServer has ssl_context, so the choice is made at compile time and the TLS branch
        // is never instantiated for the plain server.
        if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) {
            auto transport =
                std::make_unique<TlsTransport>(socket, this->ssl_context(), m_bounds.readMs);
            if (!transport->valid())
                return nullptr;
            return transport;
        } else {
            return std::make_unique<ConnectionTransport>(socket);
        }
    }

    ConnectionBounds m_bounds;
    RefusalObserver m_refused;
    // One count for the whole server, shared by its connection threads.
    PeerRequests m_connections;
};

} // namespace

std::unique_ptr<httplib::Server> newBoundedServer(const ConnectionBounds &bounds,
                                                  const std::string &certificate,
                                                  const std::string &key, RefusalObserver refused)
{
    if (certificate.empty() != key.empty())
        throw rtl::OSError(QStringLiteral("HTTPS necesita --tls-cert y --tls-key juntos"));
    if (certificate.empty())
        return std::make_unique<BoundedServer<httplib::Server>>(bounds, std::move(refused));
    auto server = std::make_unique<BoundedServer<httplib::SSLServer>>(
        bounds, std::move(refused), certificate.c_str(), key.c_str());
    if (!server->is_valid())
        throw rtl::OSError(QStringLiteral("No se pudo cargar el certificado %1 o su clave %2")
                               .arg(QString::fromLocal8Bit(certificate.c_str()),
                                    QString::fromLocal8Bit(key.c_str())));
    return server;
}

void allowRequestBody(std::size_t bytes)
{
    // Null outside a request, where the call does nothing.
    if (current.stream)
        current.stream->allowBody(bytes);
}

bool requestBodyCut()
{
    return current.stream && current.stream->bodyCut();
}

void noteAnswer(const httplib::Response &response)
{
    if (response.get_header_value("Connection") == "close")
        current.closeAfter = true;
}

} // namespace appserver
