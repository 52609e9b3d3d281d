#pragma once
// The HTTP library's server with this server's own connection loop in front
// of it: per connection it bounds the connections of one peer address, reads
// each request's head itself under a deadline and within bounds
// (RequestHead.h), hands the library a stream that bounds the body
// (BoundedStream.h), and closes the connection after an answer that leaves
// the body unread, so a refused body is never read as the next request.
// Every such refusal is told to the caller's observer. Plain HTTP or HTTPS.

#include "RequestHead.h"
#include "RequestLimits.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace httplib
{
class Server;
struct Response;
} // namespace httplib

namespace appserver
{

struct ConnectionBounds {
    HeadLimits head;
    int firstRequestMs = 10000; // a new connection's wait for its first request
    int keepAliveMs = 2000;     // an idle kept-alive connection's wait for the next
    int headMs = 10000;         // from a request's first byte to the end of its head
    int readMs = 10000;         // the longest wait for the next bytes of a body
    int writeMs = 10000;        // the longest wait for the peer to take more bytes
    int connectionsPerPeer = 128;
};

// Told of each request answered before the HTTP library saw it: the peer's
// address, the status and its text. Called on the connection's thread.
using RefusalObserver =
    std::function<void(const std::string &peer, int status, const QString &reason)>;

// A server without TLS when both paths are empty. rtl::OSError when only one
// is given or they cannot be loaded.
std::unique_ptr<httplib::Server> newBoundedServer(const ConnectionBounds &bounds,
                                                  const std::string &certificate,
                                                  const std::string &key, RefusalObserver refused);

// For the request being served on the calling thread (from the library's
// handlers): the body bytes it may bring; whether its body was cut at that
// bound; its answer, seen before it is written.
void allowRequestBody(std::size_t bytes);
bool requestBodyCut();
void noteAnswer(const httplib::Response &response);

} // namespace appserver
