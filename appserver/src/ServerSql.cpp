/*
 * Runs the server's statements as prepared queries and turns a failed prepare or execution into
 * rtl::DatabaseError. scalar() is built on run(), so it fails the same way.
 */
#include "ServerSql.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QSqlError>

namespace appserver::sql
{

QSqlQuery run(db::Connection &connection, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(connection.database());
    if (!query.prepare(statement))
        throw rtl::DatabaseError(query.lastError().text());
    // Values fill the placeholders by position, so their order must follow the statement's.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw rtl::DatabaseError(query.lastError().text());
    return query;
}

QVariant scalar(db::Connection &connection, const QString &statement, const QVariantList &values)
{
    QSqlQuery query = run(connection, statement, values);
    return query.next() ? query.value(0) : QVariant();
}

QString text(const QVariant &value)
{
    QString result = value.toString();
    // Only trailing spaces go: "AB  " gives "AB", while leading ones stay.
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

QString utcStamp(const QDateTime &moment)
{
    // The fields have fixed widths from year to millisecond, so stamps sort as text in order of
    // time.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString nowStamp()
{
    return utcStamp(QDateTime::currentDateTimeUtc());
}

} // namespace appserver::sql
