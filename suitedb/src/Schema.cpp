#include "suitedb/Schema.h"

#include "rtl/Exception.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace suitedb
{

namespace
{

const QString sqliteMarker = QStringLiteral("--@sqlite");
const QString pgMarker = QStringLiteral("--@pg");

// The line as the engine sees it, or a null string when the line belongs to
// the other engine or is only a comment.
QString lineFor(Dialect dialect, const QString &line)
{
    QString text = line.trimmed();
    if (text.startsWith(QLatin1String("--")) || text.isEmpty())
        return {};
    const bool forSqlite = text.endsWith(sqliteMarker);
    const bool forPg = text.endsWith(pgMarker);
    if ((forSqlite && dialect != Dialect::Sqlite) || (forPg && dialect != Dialect::Postgres))
        return {};
    if (forSqlite)
        text.chop(sqliteMarker.size());
    else if (forPg)
        text.chop(pgMarker.size());
    return text.trimmed();
}

} // namespace

Dialect dialectOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return Dialect::Sqlite;
    if (driver == QLatin1String("QPSQL"))
        return Dialect::Postgres;
    throw rtl::DatabaseError(QStringLiteral("Motor de base de datos no soportado: %1").arg(driver));
}

QStringList schemaStatements(Dialect dialect)
{
    QStringList statements;
    QStringList current;
    const QStringList lines = QString::fromUtf8(schemaSource()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QString text = lineFor(dialect, line);
        if (text.isNull())
            continue;
        const bool ends = text.endsWith(QLatin1Char(';'));
        if (ends)
            text.chop(1);
        current << text;
        if (ends) {
            statements << current.join(QLatin1Char('\n'));
            current.clear();
        }
    }
    return statements;
}

QStringList schemaTables()
{
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+)"));
    QStringList tables;
    for (const QString &statement : schemaStatements(Dialect::Sqlite)) {
        const auto match = createTable.match(statement);
        if (match.hasMatch())
            tables << match.captured(1).toUpper();
    }
    return tables;
}

void createSchema(QSqlDatabase &db)
{
    const Dialect dialect = dialectOf(db);
    if (!db.transaction())
        throw rtl::DatabaseError(db.lastError().text());
    QSqlQuery query(db);
    for (const QString &statement : schemaStatements(dialect)) {
        if (!query.exec(statement)) {
            const QString message = query.lastError().text();
            query.finish();
            db.rollback();
            throw rtl::DatabaseError(message);
        }
    }
    query.finish();
    if (!db.commit()) {
        const QString message = db.lastError().text();
        db.rollback();
        throw rtl::DatabaseError(message);
    }
}

} // namespace suitedb
