#pragma once
// Movement rows that reach cdsOrvalt in packets rather than all at once: the
// export run walks each packet and asks for the next at its end. A source
// that brings every row in one fetch needs none of this. The same source may
// also answer several independent fetches at once (the names of many third
// parties), and fetch the names of a company's third parties beside the
// movement from the run's start.

#include "db/AppServer.h"
#include "db/DataPacket.h"

#include <QList>

#include <optional>
#include <vector>

class SClientDataSet;

class IPaquetesOrvalt
{
public:
    virtual ~IPaquetesOrvalt() = default;

    // The rows of every packet together.
    virtual int TotalDeFilas() const = 0;
    // Replaces the rows of pCdsOrvalt with the next packet; false, leaving
    // pCdsOrvalt as it is, when none is left. Raises the fetch's error.
    virtual bool CargarSiguiente(SClientDataSet &pCdsOrvalt) = 0;
    // The answers of the requests, each in the place of its request; nothing
    // for a request that failed.
    virtual QList<std::optional<db::DataPacket>>
    TraerVarios(const QList<db::ProviderRequest> &pLstSolicitudes) = 0;
    // Starts pSolicitud, the names of the third parties of company
    // pSmCodEmpr, beside the movement. A source that cannot does nothing.
    virtual void AnticiparTerceros(qint16 /*pSmCodEmpr*/,
                                   const db::ProviderRequest & /*pSolicitud*/)
    {
    }
    // The packets of the names started for pSmCodEmpr, once (waiting for
    // them); nothing when none were started for it or their fetch failed.
    virtual std::optional<std::vector<db::DataPacket>> TercerosAnticipados(qint16 /*pSmCodEmpr*/)
    {
        return std::nullopt;
    }
};
