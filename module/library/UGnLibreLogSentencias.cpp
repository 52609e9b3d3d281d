/*
 * Builds the texts the error log needs and keeps no state. InicLog asks for both statements with
 * the connection's driver name and stores them in its queries; the log writer later fills the
 * named parameters, so those names must match on both sides. The driver name is compared exactly,
 * and an unknown or empty one gets the general form.
 */
#include "library/UGnLibreLogSentencias.h"

QStringList SentenciaAnexarLog(const QString &pStDriver)
{
    QStringList lArSql;
    lArSql << QStringLiteral(" UPDATE GN_DLOGE SET ");
    // The cast to NVARCHAR(MAX) keeps SQL Server from cutting the joined text at the limit of the
    // shorter types.
    if (pStDriver == u"MSSQL")
        lArSql << QStringLiteral(
            " TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO ");
    else
        lArSql << QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
    lArSql << QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR ")
           << QStringLiteral("   AND RMT_LOGP = :PIN_RMT_LOGP ")
           << QStringLiteral("   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) ")
           << QStringLiteral("   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) ")
           << QStringLiteral("   AND RMT_THRD = :PIN_RMT_THRD ");
    return lArSql;
}

QStringList SentenciaInsertarLog(const QString &pStDriver)
{
    const bool lBoOracle = pStDriver == u"ORA";
    QStringList lArSql;
    lArSql << QStringLiteral(" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ")
           << QStringLiteral("                       COD_EMPR, RMT_LOGP, COD_USUA, ")
           << QStringLiteral("                       COD_PROG, FEC_PROC, ")
           << QStringLiteral("                       RMT_THRD, TXT_ERRO ");
    // The column and its value are added under the same condition, here and below, so both lists
    // keep the same length and order.
    if (lBoOracle)
        lArSql << QStringLiteral(", RMT_ERRO ");
    lArSql << QStringLiteral(") ")
           << QStringLiteral(" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ")
           << QStringLiteral("         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ")
           << QStringLiteral("         :PST_COD_PROG, :PDT_FEC_PROC, ")
           << QStringLiteral("         :PIN_RMT_THRD, :PST_TXT_ERRO ");
    if (lBoOracle)
        lArSql << QStringLiteral(", :PIN_RMT_ERRO ");
    lArSql << QStringLiteral(") ");
    return lArSql;
}

QString LineaMensajeLog(const QString &pStCodigo, const QString &pStMensaje)
{
    return QStringLiteral("<b>") + pStCodigo + QStringLiteral("</b>  ") + pStMensaje;
}
