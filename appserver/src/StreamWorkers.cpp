/*
 * Runs queued work on threads that are added on demand and end after idling. start() queues a task
 * and may add a thread running serve(), which takes tasks from the front until it idles out or the
 * destructor stops it. A thread cannot join itself, so on idling out it leaves its id in m_ended
 * for a later start() to join. m_mutex guards the queue, the counters and the thread lists; tasks
 * run with it released.
 */
#include "StreamWorkers.h"

#include <algorithm>

namespace appserver
{

StreamWorkers::StreamWorkers(int maxThreads, std::chrono::milliseconds idleTime)
    : m_maxThreads(std::max(1, maxThreads)), m_idleTime(idleTime)
{
}

StreamWorkers::~StreamWorkers()
{
    std::list<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Taken out under the lock but joined without it, since serve() needs the lock to finish.
        threads.swap(m_threads);
    }
    m_ready.notify_all();
    for (std::thread &thread : threads)
        thread.join();
}

std::future<void> StreamWorkers::start(std::function<void()> work)
{
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    std::unique_lock<std::mutex> lock(m_mutex);
    joinEnded(lock);
    m_queue.push_back(std::move(task));
    // Every idle thread already has a stream waiting for it: one more thread.
    if (int(m_queue.size()) > m_idle && m_running < m_maxThreads) {
        // Counted before the thread runs, so that the next start() already sees it against the
        // bound.
        ++m_running;
        m_threads.emplace_back([this] { serve(); });
    }
    lock.unlock();
    m_ready.notify_one();
    return done;
}

int StreamWorkers::threads() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

void StreamWorkers::joinEnded(std::unique_lock<std::mutex> &lock)
{
    if (m_ended.empty())
        return;
    std::list<std::thread> ended;
    for (const std::thread::id id : m_ended) {
        const auto thread = std::find_if(m_threads.begin(), m_threads.end(),
                                         [id](const std::thread &t) { return t.get_id() == id; });
        if (thread != m_threads.end())
            ended.splice(ended.end(), m_threads, thread);
    }
    m_ended.clear();
    // An ended thread closes its connections as it leaves: not under the lock.
    lock.unlock();
    for (std::thread &thread : ended)
        thread.join();
    lock.lock();
}

void StreamWorkers::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_ready.wait_for(lock, m_idleTime, [this] { return m_stopping || !m_queue.empty(); });
        --m_idle;
        // The queue is looked at before m_stopping, so work already handed over is still done.
        if (m_queue.empty()) {
            // Stopping, or idle for m_idleTime.
            --m_running;
            if (!m_stopping)
                m_ended.push_back(std::this_thread::get_id());
            return;
        }
        std::packaged_task<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace appserver
