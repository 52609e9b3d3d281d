#include "BoundedStream.h"

#include <algorithm>

namespace appserver
{

namespace
{

// The chunked coding's size lines and line ends, over the body's own bytes:
// generous for any real client's chunks, small beside the bound.
std::size_t withFraming(std::size_t bytes)
{
    return bytes + bytes / 16 + 4096;
}

} // namespace

BoundedStream::BoundedStream(ConnectionTransport &transport, const RequestHead &head,
                             StreamTimeouts timeouts)
    : m_transport(transport), m_timeouts(timeouts), m_buffered(head.bytes()),
      m_headLength(head.length()), m_contentLength(head.contentLength()), m_chunked(head.chunked())
{
}

void BoundedStream::allowBody(std::size_t bytes)
{
    m_bodyAllowed = m_chunked ? withFraming(bytes) : bytes;
}

bool BoundedStream::bodyConsumed() const
{
    return !m_chunked && !m_bodyCut && m_bodyRead >= m_contentLength;
}

std::string BoundedStream::unread() const
{
    return m_buffered.substr(m_offset);
}

bool BoundedStream::is_readable() const
{
    return m_offset < m_buffered.size() || m_transport.readable(m_timeouts.readMs);
}

bool BoundedStream::is_writable() const
{
    return m_transport.writable(m_timeouts.writeMs);
}

ssize_t BoundedStream::read(char *ptr, size_t size)
{
    if (size == 0)
        return 0;
    // The head is the library's to read whole; past it every byte is the
    // body's and counts against the bound.
    const bool inHead = m_offset < m_headLength;
    if (!inHead) {
        if (m_bodyRead >= m_bodyAllowed) {
            m_bodyCut = true;
            return -1;
        }
        size = std::min(size, m_bodyAllowed - m_bodyRead);
    }
    ssize_t got = 0;
    if (m_offset < m_buffered.size()) {
        const std::size_t end = inHead ? m_headLength : m_buffered.size();
        got = ssize_t(std::min(size, end - m_offset));
        std::copy_n(m_buffered.data() + m_offset, got, ptr);
        m_offset += std::size_t(got);
    } else {
        got = m_transport.receive(ptr, size, m_timeouts.readMs);
        if (got <= 0)
            return got;
    }
    if (!inHead)
        m_bodyRead += std::size_t(got);
    return got;
}

ssize_t BoundedStream::write(const char *ptr, size_t size)
{
    return m_transport.send(ptr, size, m_timeouts.writeMs);
}

void BoundedStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    m_transport.peer(ip, port);
}

void BoundedStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    m_transport.local(ip, port);
}

socket_t BoundedStream::socket() const
{
    return m_transport.socket();
}

} // namespace appserver
