#pragma once
// The HTTP library's client reading each answer through a stream that bounds
// what a server can make it hold or wait for: a line of the answer's head (or
// of the chunked coding's framing) at most `lineBytes`, at most `headBytes`
// read line by line in a row (the head, the trailers), at most `bodyBytes`
// in all, and nothing read past the deadline. The library reads lines one
// byte at a time and content in larger reads, which is how the stream tells
// them apart. A bound crossed fails the read, as a broken connection would.

#include "RemoteEndpoint.h"

#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>

namespace httplib
{
class ClientImpl;
} // namespace httplib

namespace wire::detail
{

struct AnswerBounds {
    std::size_t lineBytes = std::size_t(8) << 10;
    std::size_t headBytes = std::size_t(64) << 10;
    std::size_t bodyBytes = std::numeric_limits<std::size_t>::max();
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

enum class AnswerRefusal { None, HeadTooLarge, BodyTooLarge, DeadlinePassed };

// The bounds of the answers to the requests this thread sends while the
// scope lives; what refused the last of them, if anything did.
class AnswerBoundsScope
{
public:
    explicit AnswerBoundsScope(const AnswerBounds &bounds);
    ~AnswerBoundsScope();

    AnswerRefusal refusal() const;

    AnswerBoundsScope(const AnswerBoundsScope &) = delete;
    AnswerBoundsScope &operator=(const AnswerBoundsScope &) = delete;

private:
    AnswerBoundsScope *m_outer;

    friend class BoundedAnswerStream;
    AnswerBounds m_bounds;
    AnswerRefusal m_refusal = AnswerRefusal::None;
};

// A client of the endpoint (HTTPS when it says so) whose answers are read
// within the calling thread's bounds; unbounded but for the line bounds
// outside any scope.
std::shared_ptr<httplib::ClientImpl> newBoundedClient(const RemoteEndpoint &endpoint);

} // namespace wire::detail
