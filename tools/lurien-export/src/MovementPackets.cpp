#include "MovementPackets.h"

#include "data/USClientDataSet.h"

#include "rtl/Variant.h"

#include <algorithm>

namespace exportcli
{

namespace
{

const QString movementProvider = QStringLiteral("DtsOrvalt");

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
    settings.streamed = qEnvironmentVariableIsEmpty("LURIEN_EXPORT_PACKET_ROWS");
    settings.packetRows = environmentNumber("LURIEN_EXPORT_PACKET_ROWS", settings.packetRows);
    settings.workers = std::max(1, environmentNumber("LURIEN_EXPORT_WORKERS", settings.workers));
    // Less memory for the rows that wait: the stream is then read only as
    // fast as the run takes its rows.
    const int aheadKib = environmentNumber("LURIEN_EXPORT_AHEAD_KIB", 0);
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

db::DataPacket MovementPackets::fetchWhole(const db::ProviderRequest &request)
{
    db::DataPacket packet = m_server.getRecords(request);
    m_total = packet.rowCount();
    return packet;
}

db::DataPacket MovementPackets::getRecords(const db::ProviderRequest &request)
{
    m_pipeline.reset();
    m_stream.reset();
    if (request.providerName.compare(movementProvider, Qt::CaseInsensitive) != 0)
        return m_server.getRecords(request);
    if (m_settings.streamed)
        return fetchStreamed(request);
    return fetchPaged(request);
}

db::DataPacket MovementPackets::fetchStreamed(const db::ProviderRequest &request)
{
    // The stream starts on its own connection while this one counts the rows.
    m_stream =
        std::make_unique<MovementStream>(request, m_connect, m_settings.streamPacketBytes,
                                         m_settings.bytesAhead, m_engine, m_settings.resumes);
    const db::DataPacket count = m_server.getRecords(
        {request.providerName,
         QStringLiteral("SELECT COUNT(*) AS FILAS FROM (%1) MOVIMIENTO").arg(request.commandText),
         request.params});
    m_total = count.rowCount() == 1 && !count.isNull(0, 0) ? int(count.value(0, 0).toInt64()) : 0;
    std::optional<db::DataPacket> first = m_stream->next();
    if (!first) {
        m_stream.reset();
        return db::DataPacket();
    }
    return std::move(*first);
}

db::DataPacket MovementPackets::fetchPaged(const db::ProviderRequest &request)
{
    const std::optional<PagedStatement> paged = pagedStatement(m_engine, request.commandText);
    if (!paged || m_settings.packetRows <= 0)
        return fetchWhole(request);

    const db::DataPacket bounds =
        m_server.getRecords({request.providerName, paged->boundsStatement(), request.params});
    const int first = bounds.columnOf(QStringLiteral("DESDE"));
    const int last = bounds.columnOf(QStringLiteral("HASTA"));
    const int count = bounds.columnOf(QStringLiteral("FILAS"));
    if (bounds.rowCount() != 1 || first < 0 || last < 0 || count < 0)
        return fetchWhole(request);
    const qint64 rows = bounds.isNull(0, count) ? 0 : bounds.value(0, count).toInt64();
    if (rows <= m_settings.packetRows)
        return fetchWhole(request);
    const QList<PacketRange> ranges =
        packetRanges(m_engine, rtl::varToStr(bounds.value(0, first)),
                     rtl::varToStr(bounds.value(0, last)), rows, m_settings.packetRows);
    if (ranges.isEmpty())
        return fetchWhole(request);

    QList<db::ProviderRequest> requests;
    for (const PacketRange &range : ranges)
        requests.append({request.providerName, paged->packetStatement(),
                         packetParams(m_engine, request.params, range)});
    m_pipeline = std::make_unique<PacketPipeline>(requests, m_connect, m_settings.workers,
                                                  m_settings.workers);
    m_total = int(rows);
    std::optional<db::DataPacket> firstPacket = m_pipeline->next();
    return firstPacket ? std::move(*firstPacket) : db::DataPacket();
}

bool MovementPackets::CargarSiguiente(SClientDataSet &pCdsOrvalt)
{
    if (!m_pipeline && !m_stream)
        return false;
    std::optional<db::DataPacket> packet = m_stream ? m_stream->next() : m_pipeline->next();
    if (!packet) {
        m_pipeline.reset();
        m_stream.reset();
        return false;
    }
    pCdsOrvalt.setData(std::move(*packet));
    return true;
}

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
