/*
 * Builds HTTP and HTTPS clients whose answers pass through a stream that counts bytes and watches
 * a deadline. A caller opens an AnswerBoundsScope, sends requests with a client from
 * newBoundedClient() and, when one fails, asks the scope for refusal(). Both clients override the
 * library's process_socket() so that its callback reads from a BoundedAnswerStream wrapped round
 * the real socket stream. The wrapper finds the scope through a thread-local pointer, so scope and
 * request must share a thread.
 */
#include "BoundedClient.h"

#include <httplib.h>

#include <openssl/ssl.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace wire::detail
{

namespace
{

// The innermost scope of this thread. When null, the default bounds apply and a refusal is
// recorded nowhere.
thread_local AnswerBoundsScope *currentScope = nullptr;

int millisecondsOf(time_t seconds, time_t microseconds)
{
    // Fractions of a millisecond are dropped: 2 s and 500999 µs give 2500.
    return int(seconds * 1000 + microseconds / 1000);
}

// True for whatever poll() reports, an error or hang-up included, so the read or write that
// follows is what meets the failure. False on a time-out or a failed poll.
bool waitFor(int socket, short events, int timeoutMs)
{
    pollfd watched{socket, events, 0};
    int ready;
    do {
        // A signal that interrupts the wait is no failure; the poll starts again with the full
        // time-out.
        ready = ::poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// The numeric address and port of a socket's end.
void addressOf(int socket, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    auto *raw = reinterpret_cast<sockaddr *>(&address);
    ip.clear();
    port = 0;
    // On failure the caller keeps the empty address and port 0 set above.
    if ((peer ? ::getpeername(socket, raw, &length) : ::getsockname(socket, raw, &length)) != 0)
        return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(raw, length, host, sizeof(host), service, sizeof(service),
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// The bytes of a TLS connection, every wait bounded by its time-out.
class TlsStream : public httplib::Stream
{
public:
    TlsStream(SSL *ssl, int socket, int readMs, int writeMs)
        : m_ssl(ssl), m_socket(socket), m_readMs(readMs), m_writeMs(writeMs)
    {
    }

    bool is_readable() const override
    {
        // OpenSSL may hold decrypted bytes already taken off the socket. poll() cannot see them,
        // so asking it first could wait for data that is already here.
        return SSL_pending(m_ssl) > 0 || waitFor(m_socket, POLLIN, m_readMs);
    }
    bool is_writable() const override { return waitFor(m_socket, POLLOUT, m_writeMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        const int wanted = int(std::min<size_t>(size, INT_MAX));
        for (;;) {
            // A TLS record can arrive in part; SSL_read then wants more and the loop waits again,
            // with a fresh time-out for each wait.
            if (!is_readable())
                return -1;
            const int read = SSL_read(m_ssl, ptr, wanted);
            if (read > 0)
                return read;
            const int error = SSL_get_error(m_ssl, read);
            // The peer's orderly TLS close reads as 0, the end of the stream; other failures give
            // -1.
            if (error == SSL_ERROR_ZERO_RETURN)
                return 0;
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return -1;
        }
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        const int wanted = int(std::min<size_t>(size, INT_MAX));
        for (;;) {
            if (!is_writable())
                return -1;
            // A retry passes the same pointer and length, as OpenSSL by default demands after an
            // unfinished write.
            const int written = SSL_write(m_ssl, ptr, wanted);
            if (written > 0)
                return written;
            const int error = SSL_get_error(m_ssl, written);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_socket, true, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        addressOf(m_socket, false, ip, port);
    }
    socket_t socket() const override { return m_socket; }

private:
    // Borrowed for one process_socket() call; the stream frees neither the SSL object nor the
    // socket.
    SSL *m_ssl;
    int m_socket;
    int m_readMs;
    int m_writeMs;
};

} // namespace

// Keeps the previous scope as the outer one, so scopes nest; they must end in reverse order, on
// the thread that made them.
AnswerBoundsScope::AnswerBoundsScope(const AnswerBounds &bounds)
    : m_outer(std::exchange(currentScope, this)), m_bounds(bounds)
{
}

AnswerBoundsScope::~AnswerBoundsScope()
{
    currentScope = m_outer;
}

AnswerRefusal AnswerBoundsScope::refusal() const
{
    return m_refusal;
}

// One request's answer read within the bounds of the calling thread's scope.
class BoundedAnswerStream : public httplib::Stream
{
public:
    explicit BoundedAnswerStream(httplib::Stream &inner)
        : m_inner(inner), m_scope(currentScope),
          m_bounds(m_scope ? m_scope->m_bounds : AnswerBounds())
    {
        // Cleared for each new stream, so refusal() speaks of the latest request and not of an
        // earlier one.
        if (m_scope)
            m_scope->m_refusal = AnswerRefusal::None;
    }

    bool is_readable() const override { return m_inner.is_readable(); }
    bool is_writable() const override { return m_inner.is_writable(); }

    ssize_t read(char *ptr, size_t size) override
    {
        // Tested before the read only: a read already begun may still wait for the inner stream's
        // own time-out.
        if (std::chrono::steady_clock::now() >= m_bounds.deadline)
            return refuse(AnswerRefusal::DeadlinePassed);
        const ssize_t read = m_inner.read(ptr, size);
        if (read <= 0)
            return read;
        // Head, framing and content all count here. With bodyBytes at 100, a head of 40 bytes
        // leaves room for 60 more.
        m_total += std::size_t(read);
        if (m_total > m_bounds.bodyBytes)
            return refuse(AnswerRefusal::BodyTooLarge);
        // A request for more than one byte means content, which ends the run of line reads; both
        // head counters start over.
        if (size > 1) {
            m_lineBytes = 0;
            m_byLine = 0;
            return read;
        }
        // The newline itself resets the line's count. With lineBytes at 8192, the 8193rd byte
        // without a newline is refused.
        m_lineBytes = *ptr == '\n' ? 0 : m_lineBytes + 1;
        if (m_lineBytes > m_bounds.lineBytes || ++m_byLine > m_bounds.headBytes)
            return refuse(AnswerRefusal::HeadTooLarge);
        return read;
    }

    ssize_t write(const char *ptr, size_t size) override { return m_inner.write(ptr, size); }
    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        m_inner.get_remote_ip_and_port(ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        m_inner.get_local_ip_and_port(ip, port);
    }
    socket_t socket() const override { return m_inner.socket(); }

private:
    ssize_t refuse(AnswerRefusal why)
    {
        // The library sees only -1, as for a broken connection, so the reason is kept in the
        // scope.
        if (m_scope)
            m_scope->m_refusal = why;
        return -1;
    }

    httplib::Stream &m_inner;
    AnswerBoundsScope *m_scope;
    AnswerBounds m_bounds;
    std::size_t m_total = 0;
    std::size_t m_lineBytes = 0; // of the line being read
    std::size_t m_byLine = 0;    // read line by line since the last content
};

namespace
{

bool processBounded(httplib::Stream &stream, const std::function<bool(httplib::Stream &)> &callback)
{
    // A new wrapper for each call starts the counters at zero and takes the bounds of the scope
    // current at that moment.
    BoundedAnswerStream bounded(stream);
    return callback(bounded);
}

class PlainClient : public httplib::ClientImpl
{
public:
    using httplib::ClientImpl::ClientImpl;

private:
    bool process_socket(const Socket &socket,
                        std::function<bool(httplib::Stream &)> callback) override
    {
        return httplib::detail::process_client_socket(
            socket.sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
            write_timeout_usec_,
            [&callback](httplib::Stream &stream) { return processBounded(stream, callback); });
    }
};

class TlsClient : public httplib::SSLClient
{
public:
    using httplib::SSLClient::SSLClient;

private:
    bool process_socket(const Socket &socket,
                        std::function<bool(httplib::Stream &)> callback) override
    {
        // TLS reads go through this file's own stream instead of the library's, with the time-outs
        // set on the client.
        TlsStream stream(socket.ssl, socket.sock,
                         millisecondsOf(read_timeout_sec_, read_timeout_usec_),
                         millisecondsOf(write_timeout_sec_, write_timeout_usec_));
        return processBounded(stream, callback);
    }
};

} // namespace

std::shared_ptr<httplib::ClientImpl> newBoundedClient(const RemoteEndpoint &endpoint)
{
    const std::string host = endpoint.host.toStdString();
    if (endpoint.https)
        return std::make_shared<TlsClient>(host, endpoint.port);
    return std::make_shared<PlainClient>(host, endpoint.port);
}

} // namespace wire::detail
