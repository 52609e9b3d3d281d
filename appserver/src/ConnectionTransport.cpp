/*
 * Moves bytes over an accepted socket, with poll bounding the wait before each read and write. The
 * plain class calls recv and send directly; the TLS class overrides those steps and shares
 * waiting, addresses and sendAll, which writes through the virtual send. On destruction the TLS
 * part ends its session first, while the socket is still open, and then the base part drains and
 * closes the socket.
 */
#include "ConnectionTransport.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>

namespace appserver
{

namespace
{

// Splits the milliseconds as timeval needs them: 2500 becomes 2 s and 500000 µs. A zero would mean
// no time-out at all to the socket.
void setTimeout(int socket, int option, int timeoutMs)
{
    timeval tv{};
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv);
}

// The numeric flags avoid a name lookup that could block. On failure host and port keep what the
// caller put in them.
void addressOf(const sockaddr_storage &address, socklen_t length, std::string &host, int &port)
{
    char name[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, name, sizeof name,
                    service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        host = name;
        port = std::atoi(service);
    }
}

// After the last answer: the peer may still be sending a body the server
// refused; reading a little of it before closing lets the peer read the
// answer instead of losing it to a reset.
void drainAndClose(int socket)
{
    // Ends only the sending side, so the peer sees the end of the answer while its own bytes can
    // still be read.
    shutdown(socket, SHUT_WR);
    constexpr int drainMs = 500;
    constexpr std::size_t drainBytes = 256 * 1024;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(drainMs);
    std::size_t drained = 0;
    char buffer[16 * 1024];
    while (drained < drainBytes) {
        // Recomputed on each pass against one fixed deadline, so a peer that trickles bytes cannot
        // stretch the drain: after 200 ms, poll may wait 300 ms at most.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        pollfd descriptor{socket, POLLIN, 0};
        if (left <= 0 || poll(&descriptor, 1, int(left)) <= 0)
            break;
        const ssize_t read = recv(socket, buffer, sizeof buffer, 0);
        if (read <= 0)
            break;
        drained += std::size_t(read);
    }
    close(socket);
}

} // namespace

ConnectionTransport::ConnectionTransport(int socket) : m_socket(socket) {}

ConnectionTransport::~ConnectionTransport()
{
    drainAndClose(m_socket);
}

bool ConnectionTransport::waitFor(short events, int timeoutMs) const
{
    pollfd descriptor{m_socket, events, 0};
    int ready = 0;
    do {
        // poll takes a negative time-out as an endless wait, hence the floor of 0, which only
        // checks the present state.
        ready = poll(&descriptor, 1, std::max(0, timeoutMs));
    } while (ready < 0 && errno == EINTR);
    // A hang-up or error counts as ready, so the read or write that follows reports it instead of
    // the wait looking like a time-out.
    return ready > 0 && (descriptor.revents & (events | POLLHUP | POLLERR)) != 0;
}

ssize_t ConnectionTransport::receive(char *data, std::size_t size, int timeoutMs)
{
    if (!waitFor(POLLIN, timeoutMs))
        return -1;
    ssize_t read = 0;
    do {
        read = recv(m_socket, data, size, 0);
    } while (read < 0 && errno == EINTR);
    return read;
}

ssize_t ConnectionTransport::send(const char *data, std::size_t size, int timeoutMs)
{
    if (!waitFor(POLLOUT, timeoutMs))
        return -1;
    ssize_t written = 0;
    do {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error; otherwise SIGPIPE could
        // end the process.
        written = ::send(m_socket, data, size, MSG_NOSIGNAL);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool ConnectionTransport::readable(int timeoutMs)
{
    return waitFor(POLLIN, timeoutMs);
}

bool ConnectionTransport::writable(int timeoutMs) const
{
    return waitFor(POLLOUT, timeoutMs);
}

bool ConnectionTransport::sendAll(const std::string &bytes, int timeoutMs)
{
    // One send may take only part: of 100000 bytes, a first write of 60000 leaves 40000 from that
    // offset. The time-out applies to each send, not to the whole text. Empty input succeeds at
    // once.
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t written = send(bytes.data() + offset, bytes.size() - offset, timeoutMs);
        if (written <= 0)
            return false;
        offset += std::size_t(written);
    }
    return true;
}

void ConnectionTransport::peer(std::string &address, int &port) const
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (getpeername(m_socket, reinterpret_cast<sockaddr *>(&storage), &length) == 0)
        addressOf(storage, length, address, port);
}

void ConnectionTransport::local(std::string &address, int &port) const
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (getsockname(m_socket, reinterpret_cast<sockaddr *>(&storage), &length) == 0)
        addressOf(storage, length, address, port);
}

TlsTransport::TlsTransport(int socket, SSL_CTX *context, int timeoutMs)
    : ConnectionTransport(socket)
{
    // The socket stays blocking; its time-outs bound every read and write
    // inside the TLS library, the handshake's included.
    setTimeout(socket, SO_RCVTIMEO, timeoutMs);
    setTimeout(socket, SO_SNDTIMEO, timeoutMs);
    SSL *ssl = SSL_new(context);
    if (!ssl)
        return;
    SSL_set_fd(ssl, socket);
    if (SSL_accept(ssl) != 1) {
        // m_ssl stays null after a failed handshake, so receive and send return -1. SSL_free
        // leaves the descriptor open, since SSL_set_fd does not hand over its ownership; the base
        // destructor closes it.
        SSL_free(ssl);
        return;
    }
    m_ssl = ssl;
}

TlsTransport::~TlsTransport()
{
    if (m_ssl) {
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
}

bool TlsTransport::readable(int timeoutMs)
{
    // Bytes already decrypted inside the library no longer show on the socket, so poll alone could
    // wait for data that is at hand.
    return (m_ssl && SSL_pending(m_ssl) > 0) || waitFor(POLLIN, timeoutMs);
}

ssize_t TlsTransport::receive(char *data, std::size_t size, int timeoutMs)
{
    if (!m_ssl || !readable(timeoutMs))
        return -1;
    // SSL_read takes an int length, so larger buffers are capped at 1 GiB per call.
    const int read = SSL_read(m_ssl, data, int(std::min<std::size_t>(size, 1 << 30)));
    if (read > 0)
        return read;
    // Only the peer's TLS close notice counts as an orderly end (0); a connection cut without it
    // is a failure.
    return SSL_get_error(m_ssl, read) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

ssize_t TlsTransport::send(const char *data, std::size_t size, int timeoutMs)
{
    if (!m_ssl || !waitFor(POLLOUT, timeoutMs))
        return -1;
    const int written = SSL_write(m_ssl, data, int(std::min<std::size_t>(size, 1 << 30)));
    return written > 0 ? written : -1;
}

} // namespace appserver
