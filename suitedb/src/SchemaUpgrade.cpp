#include "suitedb/SchemaUpgrade.h"

#include "suitedb/Schema.h"

#include "rtl/Exception.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace suitedb
{

namespace
{

// A column a later version added to a table, with its definition as the
// schema gives it (a column added to rows that exist must allow null or
// carry a default).
struct AddedColumn {
    const char *table;
    const char *column;
    const char *definition;
};

// In the order they were added.
constexpr AddedColumn addedColumns[] = {
    {"SV_EXPOR", "EST_CORR", "CHAR(1)"},
};

void exec(QSqlQuery &query, const QString &statement)
{
    if (!query.exec(statement))
        throw rtl::DatabaseError(query.lastError().text());
}

} // namespace

QStringList upgradeSchema(QSqlDatabase &db)
{
    const Dialect dialect = dialectOf(db);
    if (!db.transaction())
        throw rtl::DatabaseError(db.lastError().text());
    QStringList added;
    try {
        QSqlQuery query(db);
        // Servers that start together on one database take turns; the
        // catalogue is read once the turn has come.
        if (dialect == Dialect::Postgres)
            exec(query, QStringLiteral("SELECT pg_advisory_xact_lock(8211, 3)"));
        for (const AddedColumn &wanted : addedColumns) {
            const QString table = QString::fromLatin1(wanted.table);
            const QString column = QString::fromLatin1(wanted.column);
            // PostgreSQL keeps unquoted names in lower case.
            if (db.record(dialect == Dialect::Postgres ? table.toLower() : table).contains(column))
                continue;
            exec(query, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(table, column, QString::fromLatin1(wanted.definition)));
            added << table + u'.' + column;
        }
        query.finish();
        if (!db.commit())
            throw rtl::DatabaseError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
    return added;
}

} // namespace suitedb
