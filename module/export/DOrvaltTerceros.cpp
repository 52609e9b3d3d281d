#include "export/DOrvaltTerceros.h"

#include "data/USClientDataSet.h"
#include "export/IPaquetesOrvalt.h"

#include "db/AppServer.h"
#include "db/DataSet.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QSet>

#include <bit>

namespace
{

// Codes per request: every code is a bound parameter, found by name in
// constant time on both sides, so a request costs in proportion to its
// codes; the bound is well below what either engine takes in one statement
// (SQLite 32 766 parameters, PostgreSQL 65 535) and keeps a request far
// below the server's body limit.
constexpr int kInCodigosPorLote = 5000;

// Names of a company fetched beside the movement at most: what they hold is
// bounded however many third parties the company has; the codes of the rest
// are fetched in batches as the rows need them.
constexpr int kInNombresAnticipados = 200000;

QString NombreCompleto(const QString &pStNombre, const QString &pStApellido)
{
    return pStNombre.trimmed() + u' ' + pStApellido.trimmed();
}

} // namespace

TTercerosOrvalt::TTercerosOrvalt(SClientDataSet &pCdsTerce, IPaquetesOrvalt *pVarios)
    : FCdsTerce(pCdsTerce), FVarios(pVarios)
{
}

TTercerosOrvalt::TClave TTercerosOrvalt::Clave(qint16 pSmCodEmpr, double pFlCodTerc)
{
    return {pSmCodEmpr, std::bit_cast<quint64>(pFlCodTerc)};
}

QList<double> TTercerosOrvalt::Codigos(const db::DataSet &pCdsOrvalt,
                                       const std::vector<db::RecordId> &pRegistros)
{
    const db::Field *lNit = pCdsOrvalt.fieldByName(QStringLiteral("NIT_TERC"));
    QList<double> lCodigos;
    QSet<quint64> lVistos;
    for (const db::RecordId lRegistro : pRegistros) {
        const rtl::Variant lValor = pCdsOrvalt.recordValue(lRegistro, lNit);
        double lFlCodigo = 0;
        if (lValor.isNull() || !rtl::tryStrToFloat(rtl::varToStr(lValor), lFlCodigo))
            continue;
        if (!lVistos.contains(std::bit_cast<quint64>(lFlCodigo))) {
            lVistos.insert(std::bit_cast<quint64>(lFlCodigo));
            lCodigos.append(lFlCodigo);
        }
    }
    return lCodigos;
}

db::ProviderRequest TTercerosOrvalt::SolicitudDeEmpresa(const QString &pStProveedor,
                                                        qint16 pSmCodEmpr)
{
    db::ProviderRequest lSolicitud;
    lSolicitud.providerName = pStProveedor;
    lSolicitud.params.createParam(db::FieldType::SmallInt, QStringLiteral("PSMCOD_EMPR"))
        .setAsSmallInt(pSmCodEmpr);
    lSolicitud.commandText = QStringLiteral("SELECT COD_TERC,NOM_TERC,APE_TERC FROM GN_TERCE "
                                            "WHERE COD_EMPR = :PSMCOD_EMPR LIMIT %1")
                                 .arg(kInNombresAnticipados);
    return lSolicitud;
}

// The names the source fetched beside the movement are known from now on;
// a code they did not bring stays unknown and is fetched as before.
void TTercerosOrvalt::TomarAnticipados(qint16 pSmCodEmpr)
{
    if (!FVarios || FEmpresasAnticipadas.contains(pSmCodEmpr))
        return;
    FEmpresasAnticipadas.insert(pSmCodEmpr);
    const std::optional<std::vector<db::DataPacket>> lPaquetes =
        FVarios->TercerosAnticipados(pSmCodEmpr);
    if (!lPaquetes)
        return;
    ++FInConsultas;
    for (const db::DataPacket &lPaquete : *lPaquetes)
        GuardarNombres(pSmCodEmpr, lPaquete);
}

void TTercerosOrvalt::Precargar(qint16 pSmCodEmpr, const QList<double> &pLstCodigos)
{
    db::AppServer *lServidor = FCdsTerce.remoteServer();
    if (!lServidor)
        return;
    TomarAnticipados(pSmCodEmpr);
    QList<QList<double>> lLotes = Lotes(pSmCodEmpr, pLstCodigos);
    // Without a source that sends the batches at once, a request per batch
    // would cost far more than the names of the whole company in one.
    if (!FVarios && lLotes.size() > 1 && TraerEmpresa(pSmCodEmpr, pLstCodigos))
        lLotes = Lotes(pSmCodEmpr, pLstCodigos);
    QList<db::ProviderRequest> lSolicitudes;
    for (const QList<double> &lLote : std::as_const(lLotes))
        lSolicitudes.append(SolicitudDeLote(pSmCodEmpr, lLote));
    FInConsultas += int(lSolicitudes.size());

    if (FVarios && lSolicitudes.size() > 1) {
        const QList<std::optional<db::DataPacket>> lRespuestas = FVarios->TraerVarios(lSolicitudes);
        for (qsizetype i = 0; i < lLotes.size() && i < lRespuestas.size(); ++i)
            if (lRespuestas.at(i))
                GuardarLote(pSmCodEmpr, lLotes.at(i), *lRespuestas.at(i));
        return;
    }
    for (qsizetype i = 0; i < lLotes.size(); ++i) {
        try {
            GuardarLote(pSmCodEmpr, lLotes.at(i), lServidor->getRecords(lSolicitudes.at(i)));
        } catch (const rtl::Exception &) {
            // The rows of these codes look them up one by one and meet the
            // error there, where it belongs to a row.
        }
    }
}

// The codes whose names are not known yet, in batches of a request each.
QList<QList<double>> TTercerosOrvalt::Lotes(qint16 pSmCodEmpr,
                                            const QList<double> &pLstCodigos) const
{
    QList<QList<double>> lLotes;
    for (const double lFlCodigo : pLstCodigos) {
        if (FNombres.contains(Clave(pSmCodEmpr, lFlCodigo)))
            continue;
        if (lLotes.isEmpty() || lLotes.last().size() == kInCodigosPorLote)
            lLotes.append(QList<double>());
        lLotes.last().append(lFlCodigo);
    }
    return lLotes;
}

// The names of every third party of the company, once per run. When the
// answer holds them all (fewer than its bound), a code of pLstCodigos it did
// not bring has no third party; otherwise such codes stay unknown.
bool TTercerosOrvalt::TraerEmpresa(qint16 pSmCodEmpr, const QList<double> &pLstCodigos)
{
    if (FEmpresasTraidas.contains(pSmCodEmpr))
        return false;
    FEmpresasTraidas.insert(pSmCodEmpr);
    db::DataPacket lPaquete;
    try {
        ++FInConsultas;
        lPaquete = FCdsTerce.remoteServer()->getRecords(
            SolicitudDeEmpresa(FCdsTerce.providerName(), pSmCodEmpr));
    } catch (const rtl::Exception &) {
        // The batches ask again; their failures go to the rows.
        return false;
    }
    if (lPaquete.rowCount() < kInNombresAnticipados)
        GuardarLote(pSmCodEmpr, pLstCodigos, lPaquete);
    else
        GuardarNombres(pSmCodEmpr, lPaquete);
    return true;
}

db::ProviderRequest TTercerosOrvalt::SolicitudDeLote(qint16 pSmCodEmpr,
                                                     const QList<double> &pLstCodigos) const
{
    db::ProviderRequest lSolicitud;
    lSolicitud.providerName = FCdsTerce.providerName();
    lSolicitud.params.createParam(db::FieldType::SmallInt, QStringLiteral("PSMCOD_EMPR"))
        .setAsSmallInt(pSmCodEmpr);
    QStringList lLstMarcas;
    for (qsizetype i = 0; i < pLstCodigos.size(); ++i) {
        const QString lStNombre = QStringLiteral("PFLCOD_TERC%1").arg(i + 1);
        lSolicitud.params.createParam(db::FieldType::Float, lStNombre)
            .setAsFloat(pLstCodigos.at(i));
        lLstMarcas << u':' + lStNombre;
    }
    lSolicitud.commandText = QStringLiteral("SELECT COD_TERC,NOM_TERC,APE_TERC FROM GN_TERCE "
                                            "WHERE COD_EMPR = :PSMCOD_EMPR AND COD_TERC IN (") +
                             lLstMarcas.join(u',') + u')';
    return lSolicitud;
}

// Every code of the batch is known from now on: with the name found, or with
// none when the server has no such third party.
void TTercerosOrvalt::GuardarLote(qint16 pSmCodEmpr, const QList<double> &pLstCodigos,
                                  const db::DataPacket &pPaquete)
{
    if (pPaquete.columnOf(QStringLiteral("COD_TERC")) < 0 ||
        pPaquete.columnOf(QStringLiteral("NOM_TERC")) < 0 ||
        pPaquete.columnOf(QStringLiteral("APE_TERC")) < 0)
        return;
    for (const double lFlCodigo : pLstCodigos)
        FNombres.insert(Clave(pSmCodEmpr, lFlCodigo), NombreCompleto({}, {}));
    GuardarNombres(pSmCodEmpr, pPaquete);
}

// The names of the rows of pPaquete (COD_TERC, NOM_TERC, APE_TERC).
void TTercerosOrvalt::GuardarNombres(qint16 pSmCodEmpr, const db::DataPacket &pPaquete)
{
    const int lInCodigo = pPaquete.columnOf(QStringLiteral("COD_TERC"));
    const int lInNombre = pPaquete.columnOf(QStringLiteral("NOM_TERC"));
    const int lInApellido = pPaquete.columnOf(QStringLiteral("APE_TERC"));
    if (lInCodigo < 0 || lInNombre < 0 || lInApellido < 0)
        return;
    for (int lFila = 0; lFila < pPaquete.rowCount(); ++lFila)
        FNombres.insert(Clave(pSmCodEmpr, pPaquete.value(lFila, lInCodigo).toDouble()),
                        NombreCompleto(rtl::varToStr(pPaquete.value(lFila, lInNombre)),
                                       rtl::varToStr(pPaquete.value(lFila, lInApellido))));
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
