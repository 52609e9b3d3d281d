#pragma once
// The head of one HTTP request (request line and header lines) as its bytes
// arrive, checked before the HTTP library sees any of it: each line and the
// whole head are bounded, and a head whose body length is ambiguous (two
// different Content-Length values, a length beside chunked coding, a coding
// the server does not read) is refused, so that no peer can make the server
// hold more than the bounds or read a body as the next request.

#include <cstddef>
#include <string>

namespace appserver
{

struct HeadLimits {
    std::size_t line = 8 * 1024;   // the request line and each header line
    std::size_t total = 64 * 1024; // the whole head
};

class RequestHead
{
public:
    enum class State { Incomplete, Complete, Refused };

    explicit RequestHead(HeadLimits limits) : m_limits(limits) {}

    // Adds the next bytes read; once Complete or Refused, further bytes are
    // ignored.
    State feed(const char *data, std::size_t size);
    State state() const { return m_state; }

    // Complete: every byte fed, the head first and then what followed it.
    const std::string &bytes() const { return m_bytes; }
    std::size_t length() const { return m_length; }
    // Complete: the body announced by Content-Length, or chunked.
    unsigned long long contentLength() const { return m_contentLength; }
    bool chunked() const { return m_chunked; }
    bool hasBody() const { return m_chunked || m_contentLength > 0; }

    // Refused: the status (400, 414, 431) and its text.
    int status() const { return m_status; }
    const char *reason() const { return m_reason; }

private:
    State refuse(int status, const char *reason);
    // One header line without its line end; false when it was refused.
    bool readHeader(const std::string &line);

    HeadLimits m_limits;
    State m_state = State::Incomplete;
    std::string m_bytes;
    std::size_t m_lineStart = 0;
    std::size_t m_scanned = 0;
    bool m_requestLine = true;
    std::size_t m_length = 0;
    bool m_hasLength = false;
    unsigned long long m_contentLength = 0;
    bool m_chunked = false;
    int m_status = 0;
    const char *m_reason = "";
};

} // namespace appserver
