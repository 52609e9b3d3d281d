/*
 * Bounds the cost of requests: one pass over the raw bytes limits nesting and values, and a locked
 * map counts requests by peer, where each successful enter() needs one leave().
 */
#include "RequestLimits.h"

#include "ServerErrors.h"

namespace appserver
{

void checkJsonShape(const std::string &body, const RequestLimits &limits)
{
    int depth = 0;
    // An estimate taken from punctuation: {"a":[1,2]} counts 5, for the brace, the string, the
    // colon, the bracket and the comma.
    int values = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            ++values;
            break;
        case '[':
        case '{':
            if (++depth > limits.depth)
                throw TooLarge(
                    QStringLiteral("La petición anida más de %1 niveles").arg(limits.depth));
            ++values;
            break;
        case ']':
        case '}':
            --depth;
            break;
        case ',':
        case ':':
            ++values;
            break;
        default:
            break;
        }
        if (values > limits.values)
            throw TooLarge(QStringLiteral("La petición trae más de %1 valores").arg(limits.values));
    }
}

bool PeerRequests::enter(const std::string &peer)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    int &count = m_counts[peer];
    if (count >= m_limit) {
        // With a limit of zero the lookup above has just created this entry; it is removed again.
        if (count == 0)
            m_counts.erase(peer);
        return false;
    }
    ++count;
    ++m_total;
    return true;
}

void PeerRequests::leave(const std::string &peer)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_counts.find(peer);
    if (it == m_counts.end())
        return;
    --m_total;
    // Dropping idle peers keeps the map from growing with every address seen.
    if (--it->second <= 0)
        m_counts.erase(it);
}

int PeerRequests::inFlight() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

} // namespace appserver
