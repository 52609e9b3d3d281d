/*
 * Feeds an export run its movement rows packet by packet instead of as one large answer.
 * getRecords starts a stream for the movement provider and returns its first packet, and
 * CargarSiguiente then loads the following ones into the data set until the stream ends; requests
 * for other providers go straight to the main connection. Third-party names and batches of
 * requests are fetched over further connections made by m_connect.
 */
#include "MovementPackets.h"

#include "data/USClientDataSet.h"

#include <algorithm>

namespace exportcli
{

namespace
{

const QString movementProvider = QStringLiteral("DtsOrvalt");

// The fallback serves both for a variable that is not set and for one that is not a whole number.
int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

PacketSettings packetSettingsFromEnvironment()
{
    PacketSettings settings;
    // Less memory for the rows that wait: the stream is then read only as
    // fast as the run takes its rows.
    const int aheadKib = environmentNumber("LURIEN_EXPORT_AHEAD_KIB", 0);
    // Zero, a negative number or no number keeps the defaults. The shift turns KiB into bytes, so
    // 1024 gives 1048576, and a packet is then capped to the room for waiting rows.
    if (aheadKib > 0) {
        settings.bytesAhead = qint64(aheadKib) << 10;
        settings.streamPacketBytes = std::min(settings.streamPacketBytes, settings.bytesAhead);
    }
    return settings;
}

MovementPackets::MovementPackets(db::AppServer &server, Engine engine, PacketSettings settings,
                                 PacketPipeline::Connect connect)
    : m_server(server), m_engine(engine), m_settings(settings), m_connect(std::move(connect))
{
}

MovementPackets::~MovementPackets() = default;

void MovementPackets::AnticiparTerceros(qint16 pSmCodEmpr, const db::ProviderRequest &pSolicitud)
{
    m_namesCompany = pSmCodEmpr;
    // The task holds copies of the connection factory and the request, and opens its own
    // connection, so it does not share m_server with the calling thread. An exception in it is
    // kept until get() is called.
    m_names = std::async(std::launch::async, [connect = m_connect, request = pSolicitud] {
        const std::unique_ptr<db::AppServer> server = connect();
        std::vector<db::DataPacket> packets;
        server->fetchPackets(request, [&packets](db::DataPacket &&packet) {
            packets.push_back(std::move(packet));
            return true;
        });
        return packets;
    });
}

// Waits for the names if they are still on their way. No value means that none were requested,
// that they belong to another company, or that their fetch failed.
std::optional<std::vector<db::DataPacket>> MovementPackets::TercerosAnticipados(qint16 pSmCodEmpr)
{
    if (!m_names.valid() || pSmCodEmpr != m_namesCompany)
        return std::nullopt;
    try {
        return m_names.get();
    } catch (const std::exception &) {
        // The rows' codes are then fetched in batches, as without these names.
        return std::nullopt;
    }
}

db::DataPacket MovementPackets::getRecords(const db::ProviderRequest &request)
{
    // Any new request ends the stream of the one before, even when it is for another provider.
    m_stream.reset();
    if (request.providerName.compare(movementProvider, Qt::CaseInsensitive) != 0)
        return m_server.getRecords(request);
    return fetchStreamed(request);
}

db::DataPacket MovementPackets::fetchStreamed(const db::ProviderRequest &request)
{
    // The stream starts on its own connection while this one counts the rows.
    m_stream =
        std::make_unique<MovementStream>(request, m_connect, m_settings.streamPacketBytes,
                                         m_settings.bytesAhead, m_engine, m_settings.resumes);
    // The count wraps the movement's own statement and reuses its parameters, so it covers the
    // same selection as the stream.
    const db::DataPacket count = m_server.getRecords(
        {request.providerName,
         QStringLiteral("SELECT COUNT(*) AS FILAS FROM (%1) MOVIMIENTO").arg(request.commandText),
         request.params});
    m_total = count.rowCount() == 1 && !count.isNull(0, 0) ? int(count.value(0, 0).toInt64()) : 0;
    std::optional<db::DataPacket> first = m_stream->next();
    // With no first packet the stream is dropped and an empty packet returned; CargarSiguiente
    // then returns false at once.
    if (!first) {
        m_stream.reset();
        return db::DataPacket();
    }
    return std::move(*first);
}

bool MovementPackets::CargarSiguiente(SClientDataSet &pCdsOrvalt)
{
    if (!m_stream)
        return false;
    std::optional<db::DataPacket> packet = m_stream->next();
    if (!packet) {
        m_stream.reset();
        return false;
    }
    pCdsOrvalt.setData(std::move(*packet));
    return true;
}

// The answers match the requests by position: a failure leaves an empty entry in its place and the
// loop goes on with the next.
QList<std::optional<db::DataPacket>>
MovementPackets::TraerVarios(const QList<db::ProviderRequest> &pLstSolicitudes)
{
    PacketPipeline pipeline(pLstSolicitudes, m_connect, m_settings.workers, m_settings.workers);
    QList<std::optional<db::DataPacket>> answers;
    for (qsizetype i = 0; i < pLstSolicitudes.size(); ++i) {
        try {
            answers.append(pipeline.next());
        } catch (const std::exception &) {
            answers.append(std::nullopt);
        }
    }
    return answers;
}

} // namespace exportcli
