#pragma once
// The bytes of a streamed answer on their way from the database thread that
// reads the rows to the HTTP thread that writes them. At most a bounded
// number of bytes wait between the two: a slow client slows the reading of
// rows instead of growing the server. Safe between the two threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace appserver
{

class ReplyStream
{
public:
    explicit ReplyStream(std::size_t maxWaiting) : m_maxWaiting(maxWaiting) {}

    // The database thread: the first bytes of the answer. From here on the
    // HTTP thread owns the response; failures go into the stream.
    // False when the server stops (stop() came first): the stream has not
    // begun and the answer is a whole one.
    bool begin(std::string bytes);
    // The database thread: more bytes, waiting while too many are waiting.
    // False when the stream is cancelled (the client is gone).
    bool push(std::string bytes);
    // The database thread: no more bytes; also when the work ends without
    // having begun (the answer is then a whole one in the response).
    void close();
    // The database thread, once push() refused bytes because the server
    // stops: the stream's last bytes (its cut frame), queued after those
    // waiting. False when the stream is cancelled.
    bool pushLast(std::string bytes);
    // True once stop() was called.
    bool stopping() const;

    // The HTTP thread: waits until the stream has begun (true) or was closed
    // without beginning (false).
    bool waitForBegin();
    // The HTTP thread: the next bytes, waiting for them; false once the
    // stream is closed and every byte has been taken.
    bool pull(std::string &bytes);
    // The HTTP thread: the client is gone or the answer is over; the
    // database thread stops at its next push.
    void cancel();
    // Any thread (the server stops): push() takes no more bytes, so the
    // database thread stops reading rows and ends the stream with pushLast();
    // the bytes already waiting still go out.
    void stop();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_waiting;
    std::size_t m_waitingBytes = 0;
    const std::size_t m_maxWaiting;
    bool m_begun = false;
    bool m_closed = false;
    bool m_cancelled = false;
    bool m_stopping = false;
};

} // namespace appserver
