/*
 * Creates a separate database for each call and gives tests two small helpers for running SQL and
 * reading one value. Names come from a counter shared by the whole process, so databases made in
 * one run do not collide.
 */
#include "LocalDatabases.h"

#include "PgCluster.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace dbtest
{

namespace
{

QString uniqueName()
{
    // The old value is returned by the atomic add, so the first name is dbtest_1.
    static QAtomicInteger<int> counter;
    return QStringLiteral("dbtest_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString scratchDir()
{
    // Static, so the folder lasts until the process ends and is then deleted with its files.
    static QTemporaryDir dir;
    return dir.path();
}

} // namespace

std::unique_ptr<db::Connection> newDatabase(Engine engine)
{
    auto connection = std::make_unique<db::Connection>();
    const QString name = uniqueName();
    connection->setObjectName(name);
    if (engine == Engine::Sqlite) {
        const QString path = scratchDir() + '/' + name + ".db";
        QFile::remove(path);
        connection->setDriverName(QStringLiteral("SQLITE"));
        connection->setConnectionString(path);
    } else {
        connection->setDriverName(QStringLiteral("PG"));
        connection->setConnectionString(PgCluster::instance().createDatabase(name));
    }
    return connection;
}

void run(db::Connection &connection, const QStringList &statements)
{
    for (const QString &statement : statements) {
        // Caught per statement, so one failure is reported with its SQL and the rest still run.
        try {
            connection.execSql(statement);
        } catch (const rtl::Exception &e) {
            ADD_FAILURE() << statement.toStdString() << ": " << e.what();
        }
    }
}

QVariant scalar(db::Connection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

} // namespace dbtest
