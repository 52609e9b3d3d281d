// Process flags: milestone messages of a run, written as lines of the flags
// text file and as numbered rows of GN_DLOGF on the library's own connection.
#include "library/UGnLibre.h"
#include "library/UGnLibreAuxiliar.h"

#include "data/USDatabase.h"
#include "data/USQuery.h"

#include "rtl/Exception.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString kStInsertarBandera = QStringLiteral(
    "INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, RMT_LOGP, "
    "COD_USUA, COD_PROG,                      FEC_PROC, RMT_FLAG, TXT_FLAG )               "
    "VALUES(:PSTACT_USUA, :PDTACT_HORA,                      :PSTACT_ESTA, :PSMCOD_EMPR,        "
    "              :PINRMT_LOGP,                                    :PSTCOD_USUA, :PSTCOD_PROG, "
    "                     :PDTFEC_PROC, :PINRMT_FLAG,                      :PSTTXT_FLAG )");

} // namespace

void TDtmGnLibre::InicBanderas(const QString &pStArchivoBanderas, db::Connection *pDataBase,
                               const QString &pStCodUsua, rtl::DateTime pDtFecProc)
{
    // A folder that cannot be made shows when the caller opens the file.
    QDir().mkpath(QFileInfo(pStArchivoBanderas).absolutePath());

    for (db::Query *lQry : findChildren<db::Query *>(Qt::FindDirectChildrenOnly))
        lQry->setConnection(pDataBase);

    // A second start without CerrarBanderas replaces the query of the first.
    delete gQrTemporalB;
    gQrTemporalB = new SQuery(this);
    gQrTemporalB->setObjectName(QStringLiteral("gQrTemporalB"));
    gQrTemporalB->setConnection(DBGnLibre);

    if (gStCodProg.isEmpty())
        gStCodProg = nombreEjecutable();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    if (gDtFecProc != pDtFecProc)
        gDtFecProc = pDtFecProc;

    gDataIB = rtl::Variant::arrayOf(
        {rtl::Variant(gSmCodigoEmpresa), QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")});
}

void TDtmGnLibre::GenerarBandera(const QString &pStMenBand)
{
    gTxArcBand.writeLine(pStMenBand);
    gTxArcBand.flush();
    if (!gQrTemporalB)
        throw rtl::Exception(
            QStringLiteral("No se han iniciado las banderas del proceso (InicBanderas)"));

    SQuery &lQry = *gQrTemporalB;
    lQry.setSqlText(kStInsertarBandera);
    lQry.paramByName(QStringLiteral("PSTACT_USUA")).setAsString(gStCodUsua);
    lQry.paramByName(QStringLiteral("PDTACT_HORA")).setAsDateTime(rtl::DateTime::now());
    lQry.paramByName(QStringLiteral("PSTACT_ESTA")).setAsString(QStringLiteral("A"));
    lQry.paramByName(QStringLiteral("PSMCOD_EMPR")).setAsSmallInt(gSmCodigoEmpresa);
    lQry.paramByName(QStringLiteral("PINRMT_LOGP")).setAsInteger(gInRmtLogP);
    lQry.paramByName(QStringLiteral("PSTCOD_USUA")).setAsString(gStCodUsua);
    lQry.paramByName(QStringLiteral("PSTCOD_PROG")).setAsString(gStCodProg);
    lQry.paramByName(QStringLiteral("PDTFEC_PROC")).setAsDateTime(gDtFecProc);
    lQry.paramByName(QStringLiteral("PINRMT_FLAG")).setAsInteger(GenerarRMT(gDataIB));
    lQry.paramByName(QStringLiteral("PSTTXT_FLAG")).setAsString(pStMenBand);
    lQry.execSql();
}

void TDtmGnLibre::CerrarBanderas(rtl::DateTime pDtHorInic, rtl::DateTime pDtHorFina)
{
    Q_UNUSED(pDtHorInic);
    Q_UNUSED(pDtHorFina);
    // The state is ended also when closing the file fails; the failure is
    // raised afterwards.
    struct FinBanderas {
        TDtmGnLibre &lib;
        ~FinBanderas()
        {
            lib.gBoBanderasAbierto = false;
            delete lib.gQrTemporalB;
            lib.gQrTemporalB = nullptr;
        }
    } lFin{*this};
    if (gBoBanderasAbierto)
        gTxArcBand.close();
}
