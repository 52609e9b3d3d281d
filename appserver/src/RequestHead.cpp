/*
 * Gathers the bytes of a request head across calls, cuts them into lines and stops at the blank
 * line or the first broken rule. feed keeps two offsets into m_bytes, where the current line
 * starts and how far it has searched, and hands each whole header line to readHeader. Both refuse
 * through the same helper, whose state ends the parse.
 */
#include "RequestHead.h"

#include <algorithm>
#include <cctype>

namespace appserver
{

namespace
{

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

RequestHead::State RequestHead::refuse(int status, const char *reason)
{
    m_status = status;
    // Only the pointer is kept, so the text must outlive this object; the callers pass string
    // literals.
    m_reason = reason;
    m_state = State::Refused;
    return m_state;
}

bool RequestHead::readHeader(const std::string &line)
{
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
        refuse(400, "Línea de cabecera mal formada");
        return false;
    }
    const std::string name = lowered(trimmed(line.substr(0, colon)));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        // all_of holds for an empty text, hence the separate test. Eighteen digits stay below
        // 2^64, so stoull cannot overflow.
        if (value.empty() || value.size() > 18 ||
            !std::all_of(value.begin(), value.end(),
                         [](unsigned char c) { return std::isdigit(c); })) {
            refuse(400, "Content-Length no válido");
            return false;
        }
        const unsigned long long length = std::stoull(value);
        // Compared as numbers: 5 then 05 agree, 5 then 6 are refused.
        if (m_hasLength && length != m_contentLength) {
            refuse(400, "La petición anuncia dos longitudes distintas");
            return false;
        }
        m_hasLength = true;
        m_contentLength = length;
    } else if (name == "transfer-encoding") {
        // A list such as "gzip, chunked" is refused, and so is a second chunked line.
        if (lowered(value) != "chunked" || m_chunked) {
            refuse(400, "Transfer-Encoding no admitido");
            return false;
        }
        m_chunked = true;
    }
    return true;
}

RequestHead::State RequestHead::feed(const char *data, std::size_t size)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_bytes.append(data, size);
    while (m_scanned < m_bytes.size()) {
        const auto end = m_bytes.find('\n', m_scanned);
        const std::size_t lineEnd = end == std::string::npos ? m_bytes.size() : end;
        std::size_t lineLength = lineEnd - m_lineStart;
        if (end != std::string::npos && lineLength > 0 && m_bytes[lineEnd - 1] == '\r')
            --lineLength;
        // A line still without its end is measured too, so it cannot grow unbounded while waiting
        // for one.
        if (lineLength > m_limits.line)
            return m_requestLine ? refuse(414, "La línea de petición es demasiado larga")
                                 : refuse(431, "Una línea de cabecera es demasiado larga");
        if (std::min(lineEnd, m_bytes.size()) > m_limits.total)
            return refuse(431, "Las cabeceras de la petición son demasiado largas");
        if (end == std::string::npos) {
            // m_lineStart stays put: the next call searches only new bytes but still cuts the
            // whole line.
            m_scanned = m_bytes.size();
            break;
        }
        const std::string line = m_bytes.substr(m_lineStart, lineLength);
        m_lineStart = m_scanned = end + 1;
        if (m_requestLine) {
            if (line.empty())
                return refuse(400, "Petición mal formada");
            m_requestLine = false;
        } else if (line.empty()) {
            // Tested at the blank line because the two headers may come in either order.
            if (m_hasLength && m_chunked)
                return refuse(400, "La petición anuncia una longitud y trozos a la vez");
            // For "GET / HTTP/1.1\r\n\r\n" the second line starts at 16 and the length is 18.
            m_length = m_lineStart;
            m_state = State::Complete;
            return m_state;
        } else if (!readHeader(line)) {
            return m_state;
        }
    }
    return m_state;
}

} // namespace appserver
