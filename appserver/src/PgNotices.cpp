/*
 * Hands the PostgreSQL notices of a connection to the server's log: libpq calls toServerLog with
 * each one, and its severity picks the log level.
 */
#include "PgNotices.h"

#include "ServerLog.h"

#include <libpq-fe.h>

#include <QString>

#include <cstring>

namespace appserver
{

namespace
{

QString field(const PGresult *result, int code)
{
    // libpq gives null for a field the message lacks, which becomes an empty text here.
    const char *value = PQresultErrorField(result, code);
    return value ? QString::fromUtf8(value) : QString();
}

// The engine's WARNING is the log's warning; NOTICE, INFO, LOG and DEBUG
// are information.
void toServerLog(void *, const PGresult *result)
{
    // The severity that is not translated: in the database's own language the comparison with
    // "WARNING" below would miss.
    const QString severity = field(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    QString message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    const QString text =
        QStringLiteral("aviso de PostgreSQL (%1): %2")
            .arg(severity.isEmpty() ? QStringLiteral("NOTICE") : severity, message);
    if (severity == QLatin1String("WARNING"))
        log::warning(text);
    else
        log::info(text);
}

} // namespace

void routePgNotices(pg_conn *connection)
{
    if (connection)
        PQsetNoticeReceiver(connection, toServerLog, nullptr);
}

} // namespace appserver
