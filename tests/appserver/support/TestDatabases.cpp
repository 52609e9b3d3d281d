/*
 * Makes and opens the databases the tests run on. createUrl() clears the place and gives the URL,
 * openExisting() turns such a URL into a Qt connection, and openEmpty() does one after the other.
 * SQLite files live in scratchDir(), PostgreSQL databases in the shared cluster.
 */
#include <gtest/gtest.h>

#include "TestDatabases.h"

#include "PgCluster.h"
#include "suitedb/SqlValues.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>

namespace testdb
{

QString scratchDir()
{
    // Made at the first call and removed with its contents when the program ends.
    static QTemporaryDir dir;
    return dir.path();
}

QString createUrl(suitedb::Dialect dialect, const QString &name)
{
    if (dialect == suitedb::Dialect::Sqlite) {
        const QString path = scratchDir() + "/" + name + ".db";
        // Removing the file is enough: SQLite makes a new one on opening.
        QFile::remove(path);
        return "sqlite:" + path;
    }
    PgCluster::instance().createDatabase(name);
    return url(dialect, name);
}

QString url(suitedb::Dialect dialect, const QString &name)
{
    if (dialect == suitedb::Dialect::Sqlite)
        return "sqlite:" + scratchDir() + "/" + name + ".db";
    PgCluster &cluster = PgCluster::instance();
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(cluster.user(), cluster.host())
        .arg(cluster.port())
        .arg(name);
}

QSqlDatabase openEmpty(suitedb::Dialect dialect, const QString &name)
{
    return openExisting(dialect, createUrl(dialect, name));
}

QSqlDatabase openExisting(suitedb::Dialect dialect, const QString &url)
{
    // Qt replaces a connection added under a name in use, so each gets a unique one.
    const QString connection = "testdb_" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString name = url.section('/', -1);
    QSqlDatabase db;
    if (dialect == suitedb::Dialect::Sqlite) {
        db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(url.mid(QStringLiteral("sqlite:").size()));
    } else {
        PgCluster &cluster = PgCluster::instance();
        db = QSqlDatabase::addDatabase("QPSQL", connection);
        db.setHostName(cluster.host());
        db.setPort(cluster.port());
        db.setUserName(cluster.user());
        db.setDatabaseName(name);
    }
    // The failure does not end the test; the caller then gets a closed database.
    if (!db.open())
        ADD_FAILURE() << "cannot open " << name.toStdString() << ": "
                      << db.lastError().text().toStdString();
    return db;
}

void close(QSqlDatabase &db)
{
    const QString connection = db.connectionName();
    db.close();
    // Qt wants no handle left on a connection being removed, so the caller's is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

QVariant dateParameter(suitedb::Dialect dialect, const QDate &date)
{
    return suitedb::dateValue(dialect, date);
}

} // namespace testdb
