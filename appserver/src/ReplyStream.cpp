/*
 * Hands blocks of bytes in order from one thread to another through a queue under one mutex. The
 * writer calls begin, then push, and finally close; the reader calls waitForBegin, then pull until
 * it is false. Both sides wait on the same condition variable, so a change of state wakes all
 * waiters and each tests its own condition again.
 */
#include "ReplyStream.h"

namespace appserver
{

bool ReplyStream::begin(std::string bytes)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return false;
        m_begun = true;
        m_waitingBytes += bytes.size();
        m_waiting.push_back(std::move(bytes));
    }
    m_changed.notify_all();
    return true;
}

bool ReplyStream::push(std::string bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The limit is tested before the block is added: with a limit of 100 and 90 waiting, a block
    // of 50 enters and makes 140. A block larger than the limit therefore cannot wait forever.
    m_changed.wait(lock,
                   [this] { return m_cancelled || m_stopping || m_waitingBytes < m_maxWaiting; });
    if (m_cancelled || m_stopping)
        return false;
    m_waitingBytes += bytes.size();
    m_waiting.push_back(std::move(bytes));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool ReplyStream::pushLast(std::string bytes)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Neither the limit nor m_stopping is tested, since push() already refuses bytes by then.
        if (m_cancelled)
            return false;
        m_waitingBytes += bytes.size();
        m_waiting.push_back(std::move(bytes));
    }
    m_changed.notify_all();
    return true;
}

bool ReplyStream::stopping() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

void ReplyStream::close()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

bool ReplyStream::waitForBegin()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_begun || m_closed; });
    return m_begun;
}

bool ReplyStream::pull(std::string &bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closed || m_cancelled || !m_waiting.empty(); });
    // Closed or cancelled, the queue is emptied first.
    if (m_waiting.empty())
        return false;
    bytes = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_waitingBytes -= bytes.size();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void ReplyStream::cancel()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_changed.notify_all();
}

void ReplyStream::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

} // namespace appserver
