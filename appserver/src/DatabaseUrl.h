#pragma once
// The server's database, as the command line names it:
//   sqlite:PATH                                   an SQLite file
//   postgresql://[user[:password]@]host[:port]/dbname[?key=value...]
//   (or postgres://)                              a PostgreSQL database

#include <QString>
#include <QStringList>

namespace appserver
{

struct DatabaseUrl {
    QString driverId;         // "SQLITE" or "PG", as db::Connection takes it
    QString connectionString; // the file, or a libpq keyword/value string
    QString databaseName;     // the file's name, or the PostgreSQL database
    QString serverName;       // "host:port" for PostgreSQL, "" for SQLite
    // For log lines: the URL without its password.
    QString displayText;
    // PostgreSQL: the libpq pairs but the user and the password.
    QString pgPairsWithoutLogin;

    // PostgreSQL: the same database as another role, without a password
    // (libpq's password file or the server's authentication decides), with
    // the server settings `-c NAME=VALUE` of `settings` fixed at connection.
    QString pgConnectionStringFor(const QString &role, const QStringList &settings) const;
};

// rtl::DatabaseError for anything else.
DatabaseUrl parseDatabaseUrl(const QString &text);

} // namespace appserver
