#pragma once
// libpq keyword/value connection strings ("host=h port=5432 dbname='my db'"),
// split into the parts QtSql's PostgreSQL driver takes one by one.

#include <QList>
#include <QPair>
#include <QString>

namespace db::detail
{

struct PgConnectionParts {
    QString host;
    int port = -1;
    QString databaseName;
    QString userName;
    QString password;
    QList<QPair<QString, QString>> options; // every other keyword, in order
};

// rtl::DatabaseError on a malformed string (a keyword without "=", an
// unterminated quote, a port that is no number).
PgConnectionParts parsePgConnectionString(const QString &text);

// The options as QtSql's connect-options text ("key=value;key=value").
QString pgConnectOptions(const PgConnectionParts &parts);

} // namespace db::detail
