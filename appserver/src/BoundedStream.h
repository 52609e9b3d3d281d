#pragma once
// What the HTTP library reads one request from and writes its answer to: the
// head already read and checked (RequestHead.h) first, then the connection.
// The body's bytes are counted, the chunked coding's framing included, and
// reading past the bound the request was allowed fails, so a chunked body
// is bounded like one that announces its length.

#include "ConnectionTransport.h"
#include "RequestHead.h"

#include <httplib.h>

#include <cstddef>
#include <string>

namespace appserver
{

struct StreamTimeouts {
    int readMs = 10000;  // the longest wait for the next bytes of a body
    int writeMs = 10000; // the longest wait for the peer to take more bytes
};

class BoundedStream : public httplib::Stream
{
public:
    BoundedStream(ConnectionTransport &transport, const RequestHead &head, StreamTimeouts timeouts);

    // The body bytes this request may bring (its session decides); 0 until
    // set.
    void allowBody(std::size_t bytes);
    bool bodyCut() const { return m_bodyCut; }
    // The body was read whole: the next bytes on the connection start the
    // next request.
    bool bodyConsumed() const;
    // The bytes read past this request (the next one's start).
    std::string unread() const;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override;

private:
    ConnectionTransport &m_transport;
    StreamTimeouts m_timeouts;
    std::string m_buffered; // the head and whatever came with it
    std::size_t m_offset = 0;
    std::size_t m_headLength;
    unsigned long long m_contentLength;
    bool m_chunked;
    std::size_t m_bodyAllowed = 0;
    std::size_t m_bodyRead = 0;
    bool m_bodyCut = false;
};

} // namespace appserver
