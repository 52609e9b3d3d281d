/*
 * A fixed set of threads takes packaged tasks from one queue, in order of arrival, under one
 * mutex. start queues the work and wakes a thread; the future it returns carries the end or the
 * exception, and run simply waits on it.
 */
#include "DatabaseWorkers.h"

namespace appserver
{

DatabaseWorkers::DatabaseWorkers(int threads)
{
    // At least one thread, or run would wait forever.
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { serve(); });
}

DatabaseWorkers::~DatabaseWorkers()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void DatabaseWorkers::run(std::function<void()> work)
{
    start(std::move(work)).get();
}

std::future<void> DatabaseWorkers::start(std::function<void()> work)
{
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_ready.notify_one();
    return done;
}

void DatabaseWorkers::serve()
{
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping, nothing left
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Run outside the lock, so other threads can queue and take work meanwhile.
        task();
    }
}

} // namespace appserver
