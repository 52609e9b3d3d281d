// Deletion of a session's log and process-registry rows through the
// application server's EjecutarSQL.
#include "library/UGnLibre.h"

#include "wire/RemoteConnection.h"

#include "rtl/Exception.h"

namespace
{

// The placeholders stand in the order company, log number, user, program. EjecutarEnServidor fills
// its request in that same order for the three statements, so a change here must be matched there.
const QString kSqlBorrarDetalleLog = QStringLiteral(
    " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
    "    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))"
    "    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");

const QString kSqlBorrarLog = QStringLiteral(
    " DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
    "    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))"
    "    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");

// This statement levels case but trims neither side, unlike the two above, and LimpiarRegistroProc
// passes the user and program as it gets them.
const QString kSqlBorrarRegistro = QStringLiteral(
    " DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO)"
    " AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER "
    "(:PST_COD_PROG)) ");

// Runs one statement of the session on the server; a result other than 1
// raises pStFallo followed by the server's error text.
void EjecutarEnServidor(wire::RemoteConnection *pDcomCnction, const QString &pStSql,
                        qint16 pSmCodEmpr, qint32 pInSessionID, const QString &pStCodUsua,
                        const QString &pStCodProg, const QString &pStFallo)
{
    // A null connection is reported under the same prefix as a server failure, so callers handle a
    // single kind of exception.
    if (!pDcomCnction)
        throw rtl::Exception(pStFallo + QStringLiteral("no hay conexión con el servidor"));
    // The bounds 0 and 4 are both included: the statement goes first and its four values follow
    // without names.
    rtl::Variant lVaSolicitud = rtl::Variant::array(0, 4);
    lVaSolicitud[0] = pStSql;
    lVaSolicitud[1] = rtl::Variant(pSmCodEmpr);
    lVaSolicitud[2] = rtl::Variant(pInSessionID);
    lVaSolicitud[3] = pStCodUsua;
    lVaSolicitud[4] = pStCodProg;
    rtl::Variant lVaRespuesta;
    rtl::Variant lVaError = QString();
    const rtl::Variant lVaResultado =
        pDcomCnction->call(QStringLiteral("EjecutarSQL"), {lVaSolicitud, lVaRespuesta, lVaError});
    // An absent result is tested before toInt, so that no answer counts as a failure and is not
    // converted.
    if (lVaResultado.isEmpty() || lVaResultado.isNull() || lVaResultado.toInt() != 1)
        throw rtl::Exception(pStFallo + rtl::varToStr(lVaError));
}

} // namespace

void TDtmGnLibre::LimpiarLogErrores(wire::RemoteConnection *pDcomCnction, qint16 pSmCodEmpr,
                                    qint32 pInSessionID, const QString &pStCodUsua,
                                    const QString &pStCodProg)
{
    // The statements use RTRIM, which leaves leading blanks; trimmed() removes those from the
    // parameters too.
    const QString lStUsuario = pStCodUsua.trimmed().toUpper();
    const QString lStPrograma = pStCodProg.trimmed().toUpper();
    // The detail rows go before the log row they belong to. If this call fails it throws, and the
    // second statement is not sent, so the log row stays with its details.
    EjecutarEnServidor(pDcomCnction, kSqlBorrarDetalleLog, pSmCodEmpr, pInSessionID, lStUsuario,
                       lStPrograma,
                       QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));
    EjecutarEnServidor(pDcomCnction, kSqlBorrarLog, pSmCodEmpr, pInSessionID, lStUsuario,
                       lStPrograma, QStringLiteral("Error al Borrar el Log de Errores: "));
}

void TDtmGnLibre::LimpiarRegistroProc(wire::RemoteConnection *pDcomCnction, qint16 pSmCodEmpr,
                                      qint32 pInSessionID, const QString &pStCodUsua,
                                      const QString &pStCodProg)
{
    EjecutarEnServidor(pDcomCnction, kSqlBorrarRegistro, pSmCodEmpr, pInSessionID, pStCodUsua,
                       pStCodProg, QStringLiteral("Error al Borrar el Registro del Proceso: "));
}
