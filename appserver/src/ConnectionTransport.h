#pragma once
// The bytes of one accepted connection, plain or through TLS, every wait
// bounded by a time-out in milliseconds. The transport owns the socket and
// closes it when destroyed, after letting the peer read what was written.

#include <openssl/ssl.h>

#include <cstddef>
#include <memory>
#include <string>

#include <sys/types.h>

namespace appserver
{

class ConnectionTransport
{
public:
    explicit ConnectionTransport(int socket);
    virtual ~ConnectionTransport();

    // The bytes read (> 0), 0 once the peer has closed, -1 on a failure or
    // when nothing came within the time-out.
    virtual ssize_t receive(char *data, std::size_t size, int timeoutMs);
    // The bytes written (> 0) or -1.
    virtual ssize_t send(const char *data, std::size_t size, int timeoutMs);
    // Bytes can be read without waiting longer than the time-out.
    virtual bool readable(int timeoutMs);
    bool writable(int timeoutMs) const;
    // Writes all bytes or fails.
    bool sendAll(const std::string &bytes, int timeoutMs);

    int socket() const { return m_socket; }
    // The numeric address and port of the peer, and of this end.
    void peer(std::string &address, int &port) const;
    void local(std::string &address, int &port) const;

    ConnectionTransport(const ConnectionTransport &) = delete;
    ConnectionTransport &operator=(const ConnectionTransport &) = delete;

protected:
    bool waitFor(short events, int timeoutMs) const;

private:
    int m_socket;
};

class TlsTransport : public ConnectionTransport
{
public:
    // Takes the TLS handshake; valid() is false when it failed.
    TlsTransport(int socket, SSL_CTX *context, int timeoutMs);
    ~TlsTransport() override;

    bool valid() const { return m_ssl != nullptr; }
    ssize_t receive(char *data, std::size_t size, int timeoutMs) override;
    ssize_t send(const char *data, std::size_t size, int timeoutMs) override;
    bool readable(int timeoutMs) override;

private:
    SSL *m_ssl = nullptr;
};

} // namespace appserver
