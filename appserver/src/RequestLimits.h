#pragma once
// What one request may cost the server before it is decoded: the size of
// its body (small before the login), how deeply its JSON nests and how many
// values it holds; and how many requests and connections one peer may have
// under way.

#include <QString>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace appserver
{

struct RequestLimits {
    std::size_t bodyBeforeLogin = 64 * 1024;  // connect, host login, ProgramLogin
    std::size_t body = std::size_t(64) << 20; // with a session
    int depth = 32;                           // nested arrays and objects
    int values = 200000;                      // JSON values of one body
    int requestsPerPeer = 64;                 // under way at once
    int connectionsPerPeer = 128;             // open at once
};

// TooLarge when the JSON text nests deeper or holds more values than the
// limits; a scan of the bytes, nothing is built. Malformed text passes
// here and is refused by the parser.
void checkJsonShape(const std::string &body, const RequestLimits &limits);

// Requests under way per peer address. Safe from every thread.
class PeerRequests
{
public:
    explicit PeerRequests(int limit) : m_limit(limit) {}
    // False (and nothing counted) when the peer has its limit under way.
    bool enter(const std::string &peer);
    void leave(const std::string &peer);
    int inFlight() const;

private:
    int m_limit;
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_counts;
    int m_total = 0;
};

} // namespace appserver
