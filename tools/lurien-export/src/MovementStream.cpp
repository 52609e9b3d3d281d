/*
 * Runs one fetch on a background thread and passes its packets to the caller through a bounded
 * queue. Packets go from gather, which joins small ones, to keep, which blocks while the queue is
 * full, and next takes them out on the caller's side. The queue, its byte count and the done,
 * stopping and failure marks are shared under one mutex, and one condition variable wakes both
 * sides. The joining state belongs to the fetch thread alone and needs no lock.
 */
#include "MovementStream.h"

#include "wire/CompactPacket.h"

namespace exportcli
{

namespace
{

const QString skippedRowsParam = QStringLiteral("PFILAS_RECIB");

} // namespace

MovementStream::MovementStream(db::ProviderRequest request, PacketPipeline::Connect connect,
                               qint64 packetBytes, qint64 maxBytes, Engine engine, int resumes)
    : m_packetBytes(packetBytes), m_maxBytes(maxBytes), m_engine(engine),
      m_resumes(std::max(0, resumes))
{
    // Started in the body, once every member is built; the closure owns the request and the
    // connector, so nothing of the caller's must outlive the constructor.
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
    // The thread uses the members until it ends, so it must be joined before they are destroyed.
    m_thread.join();
}

void MovementStream::fetch(const db::ProviderRequest &request,
                           const PacketPipeline::Connect &connect)
{
    std::exception_ptr failure;
    try {
        const std::unique_ptr<db::AppServer> server = connect();
        bool open = true;
        qint64 received = 0;
        const auto take = [this, &open, &received](db::DataPacket &&packet) {
            // Counts rows still in m_joining too: they survive a cut, so the resumed statement
            // must skip them.
            received += packet.rowCount();
            return open = gather(std::move(packet));
        };
        for (int resumed = 0;; ++resumed) {
            try {
                server->fetchPackets(
                    resumed == 0 ? request : resumedRequest(m_engine, request, received), take);
                break;
            } catch (const wire::StreamCut &) {
                // With m_resumes at 2 the statement is sent at most three times.
                if (!open || resumed >= m_resumes)
                    throw;
            }
        }
        // The last joined rows may not reach m_packetBytes; without this they would be lost.
        if (open && m_joining)
            keep(*std::exchange(m_joining, std::nullopt));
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

bool MovementStream::gather(db::DataPacket &&packet)
{
    if (!m_firstGiven) {
        m_firstGiven = true;
        return keep(std::move(packet));
    }
    if (!m_joining) {
        m_joining = std::move(packet);
    } else {
        db::RecordStore &store = m_joining->store();
        for (int row = 0; row < packet.rowCount(); ++row) {
            const db::RecordId record = store.newRecord();
            store.copyRecordFrom(packet.store(), packet.recordOf(row), record);
            m_joining->appendRecord(record, db::RowState::Unmodified);
        }
    }
    // Checked after joining, so a packet can exceed the limit: with 8 MiB and usage growing 3, 6,
    // 9, it leaves at 9.
    if (m_joining->store().memoryUsage() < m_packetBytes)
        return true;
    return keep(*std::exchange(m_joining, std::nullopt));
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
    // The size is stored with the packet so that next subtracts exactly what was added here.
    m_waiting.emplace_back(std::move(packet), bytes);
    m_waitingBytes += bytes;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

db::ProviderRequest MovementStream::resumedRequest(Engine engine,
                                                   const db::ProviderRequest &request, qint64 rows)
{
    // SQLite takes an OFFSET only after a LIMIT (-1: none).
    const QString limit = engine == Engine::Sqlite ? QStringLiteral("LIMIT -1 ") : QString();
    db::ProviderRequest resumed = request;
    resumed.commandText = QStringLiteral("SELECT * FROM (%1) MOVIMIENTO %2OFFSET :%3")
                              .arg(request.commandText, limit, skippedRowsParam);
    resumed.params.createParam(db::FieldType::LargeInt, skippedRowsParam)
        .setValue(rtl::Variant(rows));
    return resumed;
}

std::optional<db::DataPacket> MovementStream::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_done || !m_waiting.empty(); });
    // Packets already queued are handed out before a failure is raised, and it is raised once.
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
