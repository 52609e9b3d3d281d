#include "MovementStream.h"

namespace exportcli
{

MovementStream::MovementStream(db::ProviderRequest request, PacketPipeline::Connect connect,
                               qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
    m_thread = std::thread([this, request = std::move(request), connect = std::move(connect)] {
        fetch(request, connect);
    });
}

MovementStream::~MovementStream()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void MovementStream::fetch(const db::ProviderRequest &request,
                           const PacketPipeline::Connect &connect)
{
    std::exception_ptr failure;
    try {
        const std::unique_ptr<db::AppServer> server = connect();
        server->fetchPackets(request,
                             [this](db::DataPacket &&packet) { return keep(std::move(packet)); });
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_failure = failure;
        m_done = true;
    }
    m_changed.notify_all();
}

bool MovementStream::keep(db::DataPacket &&packet)
{
    const qint64 bytes = packet.store().memoryUsage();
    std::unique_lock lock(m_mutex);
    // One packet always may wait, however large.
    m_changed.wait(lock, [this, bytes] {
        return m_stopping || m_waiting.empty() || m_waitingBytes + bytes <= m_maxBytes;
    });
    if (m_stopping)
        return false;
    m_waiting.emplace_back(std::move(packet), bytes);
    m_waitingBytes += bytes;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

std::optional<db::DataPacket> MovementStream::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_done || !m_waiting.empty(); });
    if (m_waiting.empty()) {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return std::nullopt;
    }
    auto [packet, bytes] = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_waitingBytes -= bytes;
    lock.unlock();
    m_changed.notify_all();
    return std::move(packet);
}

} // namespace exportcli
