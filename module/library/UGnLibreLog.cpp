// The start of a process error log, its state and the clean-up of messages.
#include "library/UGnLibre.h"
#include "library/UGnLibreAuxiliar.h"
#include "library/UGnLibreLogSentencias.h"

#include "data/USClientDataSet.h"
#include "data/USQuery.h"

#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/Definition.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QFileInfo>

namespace
{

// Prefixes and schema names the database drivers put in their messages.
const QStringList &TextosDeDriver()
{
    // The brackets belong to each entry, so "[SQL Server]" does not cut into "[SQL Server Native
    // Client 11.0]"; each client version needs an entry of its own.
    static const QStringList lArTextos = {
        QStringLiteral("[Phys]"),
        QStringLiteral("[ODBC]"),
        QStringLiteral("[Microsoft]"),
        QStringLiteral("[SQL Server Native Client 10.0]"),
        QStringLiteral("[SQL Server Native Client 11.0]"),
        QStringLiteral("[SQL Server Native Client 12.0]"),
        QStringLiteral("[SQL Server]"),
        QStringLiteral("dbo."),
        QStringLiteral("[Firedac]"),
    };
    return lArTextos;
}

} // namespace

// The members the log works through are filled here by component name. The InicLog methods and
// those that write the list use them without testing for null, so this has to run before them.
void TDtmGnLibre::EnlazarComponentesLog()
{
    QryGnProgr = db::component<SQuery>(this, QStringLiteral("QryGnProgr"));
    QryGnDlogeCount = db::component<SQuery>(this, QStringLiteral("QryGnDlogeCount"));
    QryGnDlogeIns = db::component<SQuery>(this, QStringLiteral("QryGnDlogeIns"));
    QryUpdGnDloge = db::component<SQuery>(this, QStringLiteral("QryUpdGnDloge"));
    QryInsGnDloge = db::component<SQuery>(this, QStringLiteral("QryInsGnDloge"));
    QryInsGnDlogeCache = db::component<SQuery>(this, QStringLiteral("QryInsGnDlogeCache"));
    CdsRptErrores = db::component<db::ClientDataSet>(this, QStringLiteral("CdsRptErrores"));
    CdsRptErrorAux = db::component<db::ClientDataSet>(this, QStringLiteral("CdsRptErrorAux"));
    QryGnDloge = db::component<SClientDataSet>(this, QStringLiteral("QryGnDloge"));
}

// Removes the driver texts wherever they stand in the message and in any case, so "[ODBC]Invalid
// object DBO.GN_CORMT" becomes "Invalid object GN_CORMT". Blanks left at the ends stay;
// GrabarLogCli and GrabarLogQ2Cli trim them.
QString TDtmGnLibre::LimpiarTextoError(const QString &pStMenErro) const
{
    QString lStTexto = pStMenErro;
    for (const QString &lStQuitar : TextosDeDriver())
        lStTexto.remove(lStQuitar, Qt::CaseInsensitive);
    return lStTexto;
}

// A code that converts to a number is written without decimals, so 15.0 gives "15"; one that does
// not convert keeps its own text.
QString TDtmGnLibre::TextoCodigoLog(const rtl::Variant &pVaCodigo) const
{
    return EsNumero(pVaCodigo) ? rtl::formatFloat(QStringLiteral("0"), pVaCodigo.toDouble())
                               : rtl::varToStr(pVaCodigo);
}

// Starts a log that lives only in the in-memory list. Company, program, user and connection keep
// the values of an earlier start.
void TDtmGnLibre::InicLog()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    // The first call creates the list; on later calls it is already active and only loses its
    // rows.
    if (!CdsRptErrores->active())
        CdsRptErrores->createDataSet();
    CdsRptErrores->emptyDataSet();
}

// Sets the state the log writers share, then checks the program, then prepares the statements.
// When the program check throws, the list is already empty and the company already changed, while
// session, thread and statements still hold the values of the former log.
void TDtmGnLibre::InicLog(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                          db::Connection *pDataBase, const QString &pStCodUsua,
                          rtl::DateTime pDtFecProc, const QString &pStSqlQbe, qint32 pInThreadID)
{
    Q_UNUSED(pStSqlQbe);
    gBoCacheLogErrores = false;
    // A user code already held wins over the parameter, so a second start with another user keeps
    // the first one.
    if (gStCodUsua.trimmed().isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    gBoIndErro = false;
    if (!CdsRptErrores->active())
        CdsRptErrores->createDataSet();
    CdsRptErrores->emptyDataSet();

    // The direct child queries get the connection here, ahead of the program lookup that runs on
    // it.
    for (db::Query *lQry : findChildren<db::Query *>(Qt::FindDirectChildrenOnly))
        lQry->setConnection(pDataBase);

    // A blank program name falls back to the executable's name; the exception below is raised only
    // when that is blank too.
    if (gStCodProg.trimmed().isEmpty())
        gStCodProg = nombreEjecutable();
    if (gStCodProg.trimmed().isEmpty()) {
        QryGnProgr->close();
        throw rtl::Exception(QStringLiteral("Error al iniciar Log de Errores: El código de "
                                            "programa no ha sido encontrado en el maestro de "
                                            "programas."));
    }
    // The query is closed on the error path as well, before the exception goes on to the caller.
    try {
        QryGnProgr->close();
        QryGnProgr->paramByName(QStringLiteral("PSTCODPROG")).setAsString(gStCodProg);
        QryGnProgr->open();
        gStCodProg =
            QryGnProgr->isEmpty()
                ? QString()
                : QryGnProgr->fieldByName(QStringLiteral("COD_PROG"))->asString().trimmed();
    } catch (...) {
        QryGnProgr->close();
        throw;
    }
    QryGnProgr->close();

    if (gDtFecProc != pDtFecProc)
        gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;

    // Both statements are composed anew at each start, because the next log may run on another
    // engine. A null connection passes an empty driver name.
    const QString lStDriver = pDataBase ? pDataBase->driverId() : QString();
    QryUpdGnDloge->setSql(SentenciaAnexarLog(lStDriver));
    QryGnDlogeIns->setSql(SentenciaInsertarLog(lStDriver));
}

void TDtmGnLibre::InicLogCache(const QString &pStNomProg, qint16 pSmCodigoEmpresa,
                               qint32 pInSessionID, db::Connection *pDataBase,
                               const QString &pStCodUsua, rtl::DateTime pDtFecProc,
                               const QString &pStSqlQbe, qint32 pInThreadID)
{
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc,
            pStSqlQbe, pInThreadID);
    // On ORA the rows carry the 0 the writer sets; elsewhere the database
    // numbers them. Both ways are set, so that a log on another driver after
    // an ORA one numbers its rows again.
    const bool lBoOracle = pDataBase && pDataBase->driverId() == u"ORA";
    db::Field *lFldRmtErro = QryInsGnDlogeCache->fieldByName(QStringLiteral("RMT_ERRO"));
    // Writable on ORA, where the writer has to put the 0 in; read-only where the database supplies
    // the number.
    lFldRmtErro->setReadOnly(!lBoOracle);
    lFldRmtErro->setAutoGenerateValue(lBoOracle ? db::AutoGenerateValue::None
                                                : db::AutoGenerateValue::AutoInc);
    // Set last because InicLog clears it: if anything above throws, the log stays out of cache
    // mode.
    gBoCacheLogErrores = true;
}

// Only hands back the current time as the end time; the list and the error flag stay as they are,
// so the report can still be shown afterwards.
void TDtmGnLibre::CerrarLog(rtl::DateTime pDtHorInic, rtl::DateTime &pDtHorFina) const
{
    Q_UNUSED(pDtHorInic);
    pDtHorFina = rtl::DateTime::now();
}
