/*
 * Holds the live streams under one mutex, with a flag set by a stop, so that no late stream slips
 * in unstopped.
 */
#include "OpenStreams.h"

#include "ReplyStream.h"

namespace appserver
{

void OpenStreams::add(const std::shared_ptr<ReplyStream> &stream)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped)
        stream->stop();
    // Held even when already stopped, until remove() drops it.
    m_streams.insert(stream);
}

void OpenStreams::remove(const std::shared_ptr<ReplyStream> &stream)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_streams.erase(stream);
}

void OpenStreams::stopAll()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    for (const std::shared_ptr<ReplyStream> &stream : m_streams)
        stream->stop();
}

} // namespace appserver
