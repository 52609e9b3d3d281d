#pragma once
// The threads that touch the database. QtSql connections belong to the
// thread that opened them, so each of these few threads keeps its own; the
// many HTTP threads (one per connection being served) hand the database
// work of each request to them and wait for it. Idle or slow sockets then
// hold an HTTP thread, never a database connection.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace appserver
{

class DatabaseWorkers
{
public:
    explicit DatabaseWorkers(int threads);
    ~DatabaseWorkers(); // finishes the work already handed over, then joins

    // Runs `work` on a database thread and waits for it; what it throws is
    // thrown here.
    void run(std::function<void()> work);
    // Hands `work` to a database thread without waiting; the future gives
    // its end (and what it threw).
    std::future<void> start(std::function<void()> work);

    DatabaseWorkers(const DatabaseWorkers &) = delete;
    DatabaseWorkers &operator=(const DatabaseWorkers &) = delete;

private:
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::packaged_task<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace appserver
