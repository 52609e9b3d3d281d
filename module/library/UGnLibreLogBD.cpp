// The database path of the error log: one row per log key written at once,
// or one row per message collected locally and written in batches.
#include "library/UGnLibre.h"
#include "library/UGnLibreLogSentencias.h"

#include "data/USQuery.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

namespace
{

// A text message is cut to this many characters where the log says so.
constexpr int kLongitudMensaje = 1024;
// Cached rows are written once this many are pending.
constexpr int kFilasPorLote = 50;

bool EsMssql(const db::Connection *pConexion)
{
    return pConexion && pConexion->driverId().toUpper() == u"MSSQL";
}

// Adds one pending row, opening the dataset on first use. The key and the user come from the state
// InicLog stored, so InicLogCache has to run before this.
void AgregarFilaCache(TDtmGnLibre &pLib, const QString &pStTexto, bool pBoOracle)
{
    SQuery &lQry = *pLib.QryInsGnDlogeCache;
    if (!lQry.active())
        lQry.open();
    lQry.append();
    lQry.fieldByName(QStringLiteral("ACT_USUA"))->setAsString(pLib.gStCodUsua);
    lQry.fieldByName(QStringLiteral("ACT_HORA"))->setAsDateTime(rtl::DateTime::now());
    lQry.fieldByName(QStringLiteral("ACT_ESTA"))->setAsString(QStringLiteral("A"));
    lQry.fieldByName(QStringLiteral("COD_EMPR"))->setAsInteger(pLib.gSmCodigoEmpresa);
    lQry.fieldByName(QStringLiteral("RMT_LOGP"))->setAsInteger(pLib.gInRmtLogP);
    lQry.fieldByName(QStringLiteral("COD_USUA"))->setAsString(pLib.gStCodUsua);
    lQry.fieldByName(QStringLiteral("COD_PROG"))->setAsString(pLib.gStCodProg);
    lQry.fieldByName(QStringLiteral("FEC_PROC"))->setAsDateTime(pLib.gDtFecProc);
    // RMT_ERRO is writable just on ORA; InicLogCache made it read-only for the other drivers.
    if (pBoOracle)
        lQry.fieldByName(QStringLiteral("RMT_ERRO"))->setAsInteger(0);
    lQry.fieldByName(QStringLiteral("RMT_THRD"))->setAsInteger(pLib.gInRmtThrd);
    lQry.fieldByName(QStringLiteral("TXT_ERRO"))->setAsString(pStTexto);
    lQry.post();
    // The row that brings the count to 50 triggers the write. Fewer rows wait until
    // AplicarLogCache is called from outside.
    if (lQry.changeCount() >= kFilasPorLote)
        pLib.AplicarLogCache();
}

// The log key of a statement: company, log number, user, program and thread.
void AsignarLlave(SQuery &pQry, const TDtmGnLibre &pLib, const QString &pStUsuario,
                  const QString &pStPrograma)
{
    pQry.paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(pLib.gSmCodigoEmpresa);
    pQry.paramByName(QStringLiteral("PIN_RMT_LOGP")).setAsInteger(pLib.gInRmtLogP);
    pQry.paramByName(QStringLiteral("PST_COD_USUA")).setAsString(pStUsuario);
    pQry.paramByName(QStringLiteral("PST_COD_PROG")).setAsString(pStPrograma);
    pQry.paramByName(QStringLiteral("PIN_RMT_THRD")).setAsInteger(pLib.gInRmtThrd);
}

// The query is closed before its parameters are set and opened again, so each call reads the
// current count for the key.
int ContarFilasLlave(TDtmGnLibre &pLib, const QString &pStUsuario, const QString &pStPrograma)
{
    SQuery &lQry = *pLib.QryGnDlogeCount;
    lQry.close();
    AsignarLlave(lQry, pLib, pStUsuario, pStPrograma);
    lQry.open();
    const int lInConteo = lQry.fieldByName(QStringLiteral("CONTEO"))->asInteger();
    lQry.close();
    return lInConteo;
}

void InsertarFilaLlave(TDtmGnLibre &pLib, const QString &pStTexto, bool pBoOracle)
{
    SQuery &lQry = *pLib.QryGnDlogeIns;
    lQry.paramByName(QStringLiteral("PST_ACT_USUA")).setAsString(pLib.gStCodUsua);
    lQry.paramByName(QStringLiteral("PDT_ACT_HORA")).setAsDateTime(rtl::DateTime::now());
    lQry.paramByName(QStringLiteral("PST_ACT_ESTA")).setAsString(QStringLiteral("A"));
    lQry.paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(pLib.gSmCodigoEmpresa);
    lQry.paramByName(QStringLiteral("PIN_RMT_LOGP")).setAsInteger(pLib.gInRmtLogP);
    lQry.paramByName(QStringLiteral("PST_COD_USUA")).setAsString(pLib.gStCodUsua);
    lQry.paramByName(QStringLiteral("PST_COD_PROG")).setAsString(pLib.gStCodProg);
    lQry.paramByName(QStringLiteral("PDT_FEC_PROC")).setAsDateTime(pLib.gDtFecProc);
    // The statement has this parameter just when InicLog composed it for ORA, so this test must
    // agree with SentenciaInsertarLog.
    if (pBoOracle)
        lQry.paramByName(QStringLiteral("PIN_RMT_ERRO")).setAsInteger(0);
    lQry.paramByName(QStringLiteral("PIN_RMT_THRD")).setAsInteger(pLib.gInRmtThrd);
    lQry.paramByName(QStringLiteral("PST_TXT_ERRO")).setAsString(pStTexto);
    lQry.execSql();
}

// Needs a row for the key to exist already, which GrabarFilaDirecta checks by counting first; an
// update that matches no row would not add the message.
void AnexarAFilaLlave(TDtmGnLibre &pLib, const QString &pStTexto, const QString &pStUsuario,
                      const QString &pStPrograma)
{
    SQuery &lQry = *pLib.QryUpdGnDloge;
    lQry.paramByName(QStringLiteral("PST_TXT_ERRO")).setAsString(pStTexto);
    AsignarLlave(lQry, pLib, pStUsuario, pStPrograma);
    lQry.execSql();
}

// Direct mode: the first message of a log key inserts its row, the next
// ones add a line to it. Failures say where they come from.
void GrabarFilaDirecta(TDtmGnLibre &pLib, const QString &pStTexto, const QString &pStCorto,
                       db::Connection *pConexion)
{
    try {
        // While NOCOUNT is on, SQL Server does not report how many rows a statement touched. It is
        // turned off for these statements, and GrabarLogBD turns it on again afterwards.
        if (EsMssql(pConexion))
            pConexion->execSql(QStringLiteral("SET NOCOUNT OFF"));
        // The append statement trims its columns but not its parameters, so the user and program
        // have to arrive trimmed.
        const QString lStUsuario = pLib.gStCodUsua.trimmed().toUpper();
        const QString lStPrograma = pLib.gStCodProg.trimmed().toUpper();
        // The new row gets the text cut to the limit, while an added line goes in whole, so a row
        // can grow past 1024 characters.
        if (ContarFilasLlave(pLib, lStUsuario, lStPrograma) < 1)
            InsertarFilaLlave(pLib, pStCorto, pConexion && pConexion->driverId() == u"ORA");
        else
            AnexarAFilaLlave(pLib, pStTexto, lStUsuario, lStPrograma);
    } catch (rtl::Exception &lError) {
        // The exception is caught by reference and thrown again, so it keeps its own type and
        // carries the longer message.
        lError.setMessage(QStringLiteral("Error GrabarLog: ") + lError.message());
        throw;
    } catch (const std::exception &lError) {
        throw rtl::Exception(QStringLiteral("Error GrabarLog: ") +
                             QString::fromUtf8(lError.what()));
    }
}

void RestaurarNoCount(db::Connection *pConexion)
{
    if (EsMssql(pConexion))
        pConexion->execSql(QStringLiteral("SET NOCOUNT ON"));
}

} // namespace

// The mark is set before writing, so gBoIndErro stays true even if the row cannot be saved. The
// cut applies to the finished line, tags included: with code 12 they take 11 characters and leave
// 1013 for the message.
void TDtmGnLibre::GrabarLog(const rtl::Variant &pVaCodigo, const QString &pStMenErro)
{
    const QString lStMensaje = LimpiarTextoError(pStMenErro);
    gBoIndErro = true;
    GrabarLogBD(LineaMensajeLog(TextoCodigoLog(pVaCodigo), lStMensaje), true);
}

// Writes the message without a code or bold tags, and without the cut to 1024 characters.
void TDtmGnLibre::GrabarLogQ2(const QString &pStMenErro)
{
    const QString lStMensaje = LimpiarTextoError(pStMenErro);
    gBoIndErro = true;
    GrabarLogBD(lStMensaje, false);
}

// Both modes end here. NOCOUNT is turned on again after success and after failure, so the
// connection is not left as GrabarFilaDirecta set it.
void TDtmGnLibre::GrabarLogBD(const QString &pStTexto, bool pBoCortar)
{
    // InicLog gives the module's direct child queries one connection, so this query's connection
    // stands for the one the log uses.
    db::Connection *lConexion = QryInsGnDloge->connection();
    const QString lStCorto = pBoCortar ? pStTexto.left(kLongitudMensaje) : pStTexto;
    try {
        if (gBoCacheLogErrores)
            AgregarFilaCache(*this, lStCorto, lConexion && lConexion->driverId() == u"ORA");
        else
            GrabarFilaDirecta(*this, pStTexto, lStCorto, lConexion);
    } catch (...) {
        try {
            RestaurarNoCount(lConexion);
        } catch (...) {
            // The first failure is the one to report.
        }
        // The inner handler has ended by now, so this throws the write failure again and not one
        // from RestaurarNoCount.
        throw;
    }
    RestaurarNoCount(lConexion);
}

// Does nothing when the cache is closed or has no changes, so it can be called at any time, and
// should be after the last message to write a batch of fewer than 50.
void TDtmGnLibre::AplicarLogCache()
{
    SQuery &lQry = *QryInsGnDlogeCache;
    if (!lQry.active() || lQry.changeCount() == 0)
        return;
    // The changes are confirmed just when applyUpdates returns 0; another result skips that step
    // and raises nothing here.
    if (lQry.applyUpdates(-1) == 0)
        lQry.commitUpdates();
}
