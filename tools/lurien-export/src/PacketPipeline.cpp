/*
 * Fetches a list of requests on several threads and gives the packets back in request order. Each
 * worker claims the next index, fetches over its own connection and leaves the result in a map
 * under that index, where next() waits for the one index it is due to hand out. One mutex guards
 * the counters, the map and the stop flag, and one condition variable wakes both sides. A failed
 * fetch is stored like a packet, so its error surfaces at that packet's turn.
 */
#include "PacketPipeline.h"

#include <algorithm>

namespace exportcli
{

PacketPipeline::PacketPipeline(QList<db::ProviderRequest> requests, Connect connect, int workers,
                               int ahead)
    : m_requests(std::move(requests)), m_connect(std::move(connect)), m_ahead(std::max(1, ahead))
{
    // No more workers than requests, yet at least one: 8 workers for 3 requests become 3.
    const int count = std::clamp(workers, 1, std::max<int>(1, m_requests.size()));
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

PacketPipeline::~PacketPipeline()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

std::optional<db::DataPacket> PacketPipeline::next()
{
    std::unique_lock lock(m_mutex);
    if (m_nextToHand >= m_requests.size())
        return std::nullopt;
    m_changed.wait(lock, [this] { return m_ready.count(m_nextToHand) > 0; });
    Outcome outcome = std::move(m_ready.at(m_nextToHand));
    m_ready.erase(m_nextToHand);
    // Moving on before the rethrow means that a call after an error goes on to the following
    // packet.
    ++m_nextToHand;
    lock.unlock();
    m_changed.notify_all();
    if (auto *failure = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*failure);
    return std::move(std::get<db::DataPacket>(outcome));
}

void PacketPipeline::work()
{
    std::unique_ptr<db::AppServer> server;
    std::exception_ptr connectFailure;
    try {
        server = m_connect();
    } catch (...) {
        // Every packet this worker takes carries the failure, so the run
        // meets it in order.
        connectFailure = std::current_exception();
    }
    for (;;) {
        int index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] {
                // The window moves with the packets handed out: with m_ahead 2 and none handed
                // yet, 0 and 1 can be claimed, and 2 waits until next() takes 0.
                return m_stopping || m_nextToFetch >= m_requests.size() ||
                       m_nextToFetch < m_nextToHand + m_ahead;
            });
            if (m_stopping || m_nextToFetch >= m_requests.size())
                break;
            index = m_nextToFetch++;
        }
        if (connectFailure) {
            deliver(index, connectFailure);
            continue;
        }
        try {
            deliver(index, server->getRecords(m_requests.at(index)));
        } catch (...) {
            deliver(index, std::current_exception());
        }
    }
    server.reset();
}

void PacketPipeline::deliver(int index, Outcome outcome)
{
    {
        std::lock_guard lock(m_mutex);
        m_ready.emplace(index, std::move(outcome));
    }
    m_changed.notify_all();
}

} // namespace exportcli
