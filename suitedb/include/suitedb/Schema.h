#pragma once
// The suite's schema: the statements of suitedb/schema.sql for one engine, and
// their execution on an open connection.

#include <QStringList>

class QSqlDatabase;

namespace suitedb
{

enum class Dialect { Sqlite, Postgres };

// The engine of an open Qt connection (QSQLITE or QPSQL); rtl::DatabaseError
// for any other driver.
Dialect dialectOf(const QSqlDatabase &db);

// The schema source as written (all dialects).
const char *schemaSource();

// The statements of the schema for one engine, in order, without the
// terminating semicolons.
QStringList schemaStatements(Dialect dialect);

// Names (upper case) of the tables the schema creates, in creation order.
QStringList schemaTables();

// Creates every table in one transaction; rtl::DatabaseError with the
// database's message when a statement fails (nothing is left half-created).
void createSchema(QSqlDatabase &db);

} // namespace suitedb
