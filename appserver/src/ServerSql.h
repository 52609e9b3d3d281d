#pragma once
// The server's own statements (sessions, credentials, login look-ups): text
// fixed in the server's code with "?" placeholders, values bound in order.

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db
{
class Connection;
}

namespace appserver::sql
{

// rtl::DatabaseError with the database's message when it fails. The query
// is positioned before its first row.
QSqlQuery run(db::Connection &connection, const QString &statement,
              const QVariantList &values = {});
// The first column of the first row; an invalid QVariant when there is none.
QVariant scalar(db::Connection &connection, const QString &statement,
                const QVariantList &values = {});

// A column's text without the blanks that fixed-length columns add.
QString text(const QVariant &value);
// A moment in UTC as the server's tables keep it: "yyyy-MM-dd HH:mm:ss.zzz".
QString utcStamp(const QDateTime &moment);
QString nowStamp();

} // namespace appserver::sql
