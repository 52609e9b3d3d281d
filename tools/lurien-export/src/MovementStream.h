#pragma once
// The rows of one statement fetched as a stream ahead of the export run: a
// thread with a connection of its own reads the server's packets and
// decodes them as they arrive, while the run walks the packet before. The
// first packet goes to the run as it comes (a fast start); later ones are
// joined into packets of about `packetBytes`, so that each brings enough
// rows for the run's per-packet work (the names of its third parties are
// fetched side by side). The decoded packets that wait hold at most
// `maxBytes`; past that the thread stops reading, and the server stops
// sending.
//
// A stream cut after it began (its server died, froze or is stopping) goes
// on from the first row not yet received: the same statement again, past
// the rows taken so far (the engine reads the rows of one statement in the
// same order every time), on the server the connection has moved to, at
// most `resumes` times.

#include "Engine.h"
#include "PacketPipeline.h"

#include "db/AppServer.h"
#include "db/DataPacket.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace exportcli
{

class MovementStream
{
public:
    MovementStream(db::ProviderRequest request, PacketPipeline::Connect connect, qint64 packetBytes,
                   qint64 maxBytes, Engine engine = Engine::Other, int resumes = 0);
    // Stops the fetch (a packet on its way is dropped) and waits for it.
    ~MovementStream();
    MovementStream(const MovementStream &) = delete;
    MovementStream &operator=(const MovementStream &) = delete;

    // The next packet in order (waiting for it), or nothing after the last.
    // Raises the error of the fetch or of the connection.
    std::optional<db::DataPacket> next();

    // The request that gives the rows of `request` after its first `rows`:
    // the same statement read past them.
    static db::ProviderRequest resumedRequest(Engine engine, const db::ProviderRequest &request,
                                              qint64 rows);

private:
    void fetch(const db::ProviderRequest &request, const PacketPipeline::Connect &connect);
    bool gather(db::DataPacket &&packet);
    bool keep(db::DataPacket &&packet);

    const qint64 m_packetBytes;
    const qint64 m_maxBytes;
    const Engine m_engine;
    const int m_resumes;
    // The fetch thread's own: the packet being joined, once the first is out.
    std::optional<db::DataPacket> m_joining;
    bool m_firstGiven = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<db::DataPacket, qint64>> m_waiting; // with their bytes
    qint64 m_waitingBytes = 0;
    bool m_done = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace exportcli
