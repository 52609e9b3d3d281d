#pragma once
// Fetches the answers of several independent requests (the batches of a
// packet's third-party names) side by side: a few worker threads, each with
// its own connection to the application server, fetch and decode them while
// the caller takes them in order. At most `ahead` answers wait or are on
// their way at any time.

#include "db/AppServer.h"
#include "db/DataPacket.h"

#include <QList>

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace exportcli
{

class PacketPipeline
{
public:
    // Makes a worker's own connection, ready for fetches (called in the
    // worker's thread; it is freed there too).
    using Connect = std::function<std::unique_ptr<db::AppServer>()>;

    PacketPipeline(QList<db::ProviderRequest> requests, Connect connect, int workers, int ahead);
    // Stops the workers; fetches on their way are finished first.
    ~PacketPipeline();
    PacketPipeline(const PacketPipeline &) = delete;
    PacketPipeline &operator=(const PacketPipeline &) = delete;

    // The next packet in order (waiting for it), or nothing after the last.
    // Raises the error of its fetch, or of the worker's connection.
    std::optional<db::DataPacket> next();

private:
    using Outcome = std::variant<db::DataPacket, std::exception_ptr>;

    void work();
    void deliver(int index, Outcome outcome);

    const QList<db::ProviderRequest> m_requests;
    const Connect m_connect;
    const int m_ahead;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nextToFetch = 0;
    int m_nextToHand = 0;
    bool m_stopping = false;
    std::map<int, Outcome> m_ready;
    std::vector<std::thread> m_workers;
};

} // namespace exportcli
