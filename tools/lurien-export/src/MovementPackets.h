#pragma once
// The application server as cdsOrvalt sees it in lurien-export: the fetch of
// the movement rows comes back as its first packet while the others are
// fetched ahead, and the export run takes them one after another
// (IPaquetesOrvalt). The movement is one statement whose packets the server
// streams (MovementStream), beside a count of its rows for the progress and
// the names of the company's third parties, asked for before the movement
// (AnticiparTerceros). Batches of names are fetched side by side by a
// PacketPipeline. Everything else goes to the connection unchanged.

#include "Engine.h"
#include "MovementStream.h"
#include "PacketPipeline.h"

#include "export/IPaquetesOrvalt.h"

#include "db/AppServer.h"

#include <future>
#include <memory>

namespace exportcli
{

struct PacketSettings {
    int workers = 6; // connections that fetch batches of names side by side
    qint64 streamPacketBytes = qint64(8) << 20; // the stream's packets after the first
    qint64 bytesAhead = qint64(16) << 20;       // decoded packets of the stream that may wait
    int resumes = 0; // times a cut stream goes on, on the next server (one per server)
};

// The packet settings of the environment: LURIEN_EXPORT_AHEAD_KIB (the KiB
// of streamed rows that may wait, and the most a packet joins), the
// defaults where it is missing or no number.
PacketSettings packetSettingsFromEnvironment();

class MovementPackets : public db::AppServer, public IPaquetesOrvalt
{
public:
    MovementPackets(db::AppServer &server, Engine engine, PacketSettings settings,
                    PacketPipeline::Connect connect);
    ~MovementPackets() override;

    db::DataPacket getRecords(const db::ProviderRequest &request) override;
    db::ExecuteResult execute(const db::ProviderRequest &request) override
    {
        return m_server.execute(request);
    }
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
    // One streamed fetch on a connection of its own, from now on.
    void AnticiparTerceros(qint16 pSmCodEmpr, const db::ProviderRequest &pSolicitud) override;
    std::optional<std::vector<db::DataPacket>> TercerosAnticipados(qint16 pSmCodEmpr) override;

private:
    db::DataPacket fetchStreamed(const db::ProviderRequest &request);

    db::AppServer &m_server;
    Engine m_engine;
    PacketSettings m_settings;
    PacketPipeline::Connect m_connect;
    std::unique_ptr<MovementStream> m_stream;
    qint16 m_namesCompany = 0;
    std::future<std::vector<db::DataPacket>> m_names;
    int m_total = 0;
};

} // namespace exportcli
