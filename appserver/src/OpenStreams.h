#pragma once
// The streamed answers a server is writing now, so that a stop can break
// them off (ReplyStream::stop) instead of leaving them to be cut mid-frame.
// Safe from every thread.

#include <memory>
#include <mutex>
#include <set>

namespace appserver
{

class ReplyStream;

class OpenStreams
{
public:
    void add(const std::shared_ptr<ReplyStream> &stream);
    void remove(const std::shared_ptr<ReplyStream> &stream);
    // Stops every stream open now; those added later are stopped as they come.
    void stopAll();

private:
    std::mutex m_mutex;
    std::set<std::shared_ptr<ReplyStream>> m_streams;
    bool m_stopped = false;
};

} // namespace appserver
