#include "export/DOrvaltTerceros.h"

#include "data/USClientDataSet.h"

#include "db/AppServer.h"
#include "db/DataSet.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QSet>

#include <bit>

namespace
{

// Codes per request: well below the bound-parameter limits of the engines.
constexpr int kInCodigosPorLote = 500;

QString NombreCompleto(const QString &pStNombre, const QString &pStApellido)
{
    return pStNombre.trimmed() + u' ' + pStApellido.trimmed();
}

} // namespace

TTercerosOrvalt::TTercerosOrvalt(SClientDataSet &pCdsTerce) : FCdsTerce(pCdsTerce) {}

TTercerosOrvalt::TClave TTercerosOrvalt::Clave(qint16 pSmCodEmpr, double pFlCodTerc)
{
    return {pSmCodEmpr, std::bit_cast<quint64>(pFlCodTerc)};
}

void TTercerosOrvalt::Precargar(qint16 pSmCodEmpr, const db::DataSet &pCdsOrvalt)
{
    const db::Field *lNit = pCdsOrvalt.fieldByName(QStringLiteral("NIT_TERC"));
    QList<double> lLstCodigos;
    QSet<TClave> lVistos;
    for (const db::RecordId lRegistro : pCdsOrvalt.recordOrder()) {
        const rtl::Variant lValor = pCdsOrvalt.recordValue(lRegistro, lNit);
        double lFlCodigo = 0;
        if (lValor.isNull() || !rtl::tryStrToFloat(rtl::varToStr(lValor), lFlCodigo))
            continue;
        const TClave lClave = Clave(pSmCodEmpr, lFlCodigo);
        if (FNombres.contains(lClave) || lVistos.contains(lClave))
            continue;
        lVistos.insert(lClave);
        lLstCodigos << lFlCodigo;
        if (lLstCodigos.size() == kInCodigosPorLote) {
            TraerLote(pSmCodEmpr, lLstCodigos);
            lLstCodigos.clear();
        }
    }
    if (!lLstCodigos.isEmpty())
        TraerLote(pSmCodEmpr, lLstCodigos);
}

void TTercerosOrvalt::TraerLote(qint16 pSmCodEmpr, const QList<double> &pLstCodigos)
{
    db::AppServer *lServidor = FCdsTerce.remoteServer();
    if (!lServidor)
        return;
    db::ProviderRequest lSolicitud;
    lSolicitud.providerName = FCdsTerce.providerName();
    QStringList lLstMarcas;
    lSolicitud.params.createParam(db::FieldType::SmallInt, QStringLiteral("PSMCOD_EMPR"))
        .setAsSmallInt(pSmCodEmpr);
    for (qsizetype i = 0; i < pLstCodigos.size(); ++i) {
        const QString lStNombre = QStringLiteral("PFLCOD_TERC%1").arg(i + 1);
        lSolicitud.params.createParam(db::FieldType::Float, lStNombre)
            .setAsFloat(pLstCodigos.at(i));
        lLstMarcas << u':' + lStNombre;
    }
    lSolicitud.commandText = QStringLiteral("SELECT COD_TERC,NOM_TERC,APE_TERC FROM GN_TERCE "
                                            "WHERE COD_EMPR = :PSMCOD_EMPR AND COD_TERC IN (") +
                             lLstMarcas.join(u',') + u')';
    db::DataPacket lPaquete;
    try {
        ++FInConsultas;
        lPaquete = lServidor->getRecords(lSolicitud);
    } catch (const rtl::Exception &) {
        // The rows of these codes look them up one by one and meet the error
        // there, where it belongs to a row.
        return;
    }
    const int lInCodigo = lPaquete.columnOf(QStringLiteral("COD_TERC"));
    const int lInNombre = lPaquete.columnOf(QStringLiteral("NOM_TERC"));
    const int lInApellido = lPaquete.columnOf(QStringLiteral("APE_TERC"));
    if (lInCodigo < 0 || lInNombre < 0 || lInApellido < 0)
        return;
    for (const double lFlCodigo : pLstCodigos)
        FNombres.insert(Clave(pSmCodEmpr, lFlCodigo), NombreCompleto({}, {}));
    for (int lFila = 0; lFila < lPaquete.rowCount(); ++lFila)
        FNombres.insert(Clave(pSmCodEmpr, lPaquete.value(lFila, lInCodigo).toDouble()),
                        NombreCompleto(rtl::varToStr(lPaquete.value(lFila, lInNombre)),
                                       rtl::varToStr(lPaquete.value(lFila, lInApellido))));
}

QString TTercerosOrvalt::Nombre(qint16 pSmCodEmpr, double pFlCodTerc)
{
    const TClave lClave = Clave(pSmCodEmpr, pFlCodTerc);
    const auto lEncontrado = FNombres.constFind(lClave);
    if (lEncontrado != FNombres.constEnd())
        return *lEncontrado;
    const QString lStNombre = BuscarUno(pSmCodEmpr, pFlCodTerc);
    FNombres.insert(lClave, lStNombre);
    return lStNombre;
}

QString TTercerosOrvalt::BuscarUno(qint16 pSmCodEmpr, double pFlCodTerc)
{
    FCdsTerce.close();
    FCdsTerce.params().paramByName(QStringLiteral("PSMCOD_EMPR")).setAsSmallInt(pSmCodEmpr);
    FCdsTerce.params().paramByName(QStringLiteral("PFLCOD_TERC")).setAsFloat(pFlCodTerc);
    ++FInConsultas;
    FCdsTerce.open();
    if (FCdsTerce.isEmpty())
        return NombreCompleto({}, {});
    return NombreCompleto(FCdsTerce.fieldByName(QStringLiteral("NOM_TERC"))->asString(),
                          FCdsTerce.fieldByName(QStringLiteral("APE_TERC"))->asString());
}
