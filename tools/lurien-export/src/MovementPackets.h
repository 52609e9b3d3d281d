#pragma once
// The application server as cdsOrvalt sees it in lurien-export: the fetch of
// the movement rows comes back as its first packet while the others are
// fetched ahead by a PacketPipeline, and the export run takes them one after
// another (IPaquetesOrvalt). Small selections, other engines and criteria
// that order or group the rows are fetched whole, as the form fetches them.
// Everything else goes to the connection unchanged.

#include "PacketPipeline.h"
#include "PagedStatement.h"

#include "export/IPaquetesOrvalt.h"

#include "db/AppServer.h"

#include <memory>

namespace exportcli
{

struct PacketSettings {
    int packetRows = 25000; // 0 or less: one fetch
    int workers = 6;
};

// The packet settings of the environment: LURIEN_EXPORT_PACKET_ROWS and
// LURIEN_EXPORT_WORKERS, the defaults where they are missing or no number.
PacketSettings packetSettingsFromEnvironment();

class MovementPackets : public db::AppServer, public IPaquetesOrvalt
{
public:
    MovementPackets(db::AppServer &server, Engine engine, PacketSettings settings,
                    PacketPipeline::Connect connect);
    ~MovementPackets() override;

    db::DataPacket getRecords(const db::ProviderRequest &request) override;
    void execute(const db::ProviderRequest &request) override { m_server.execute(request); }
    db::ApplyResult applyUpdates(const QString &providerName, const db::DataPacket &delta,
                                 int maxErrors) override
    {
        return m_server.applyUpdates(providerName, delta, maxErrors);
    }

    int TotalDeFilas() const override { return m_total; }
    bool CargarSiguiente(SClientDataSet &pCdsOrvalt) override;
    // Through a pipeline of its own, so the requests run side by side.
    QList<std::optional<db::DataPacket>>
    TraerVarios(const QList<db::ProviderRequest> &pLstSolicitudes) override;

    // The packets of the last movement fetch (1 when it was fetched whole).
    int packetCount() const { return m_packets; }

private:
    db::DataPacket fetchWhole(const db::ProviderRequest &request);

    db::AppServer &m_server;
    Engine m_engine;
    PacketSettings m_settings;
    PacketPipeline::Connect m_connect;
    std::unique_ptr<PacketPipeline> m_pipeline;
    int m_total = 0;
    int m_packets = 0;
};

} // namespace exportcli
