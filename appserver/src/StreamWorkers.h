#pragma once
// The database threads of streamed answers. A stream holds its thread (and
// that thread's connections) while its client reads the rows, for as long
// as the client takes; on the few threads of DatabaseWorkers, a handful of
// exports would leave every short request of everyone else waiting. Streams
// therefore get threads of their own: one per stream under way, started
// when none is free, up to a bound (past it a stream waits for a thread),
// and ended after idling a while, so that their connections are closed.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace appserver
{

class StreamWorkers
{
public:
    StreamWorkers(int maxThreads, std::chrono::milliseconds idleTime);
    ~StreamWorkers(); // finishes the work already handed over, then joins

    // Hands `work` to a thread of its own when one is free or may be
    // started, else to the first that frees; the future gives its end (and
    // what it threw).
    std::future<void> start(std::function<void()> work);
    // The threads running now, busy or idle.
    int threads() const;

    StreamWorkers(const StreamWorkers &) = delete;
    StreamWorkers &operator=(const StreamWorkers &) = delete;

private:
    void serve();
    // Joins the threads that ended by idling (outside the lock).
    void joinEnded(std::unique_lock<std::mutex> &lock);

    const int m_maxThreads;
    const std::chrono::milliseconds m_idleTime;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::packaged_task<void()>> m_queue;
    int m_running = 0;
    int m_idle = 0;
    bool m_stopping = false;
    std::list<std::thread> m_threads;
    std::vector<std::thread::id> m_ended;
};

} // namespace appserver
