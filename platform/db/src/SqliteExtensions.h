#pragma once
// Additions that make SQLite accept the suite's portable statements.

class QSqlDatabase;
class QSqlQuery;
struct sqlite3_stmt;

namespace db::detail
{

// Registers CHR(n) (the character with code n, as on PostgreSQL and Oracle)
// on an open SQLite connection; rtl::DatabaseError when that fails.
void registerSqliteFunctions(const QSqlDatabase &database);

// The SQLite statement behind a prepared or executed query; nullptr when
// the query is no SQLite statement.
sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query);

// True when `query` is a prepared SQLite statement that cannot change the
// database; false for anything else.
bool sqliteStatementIsReadOnly(const QSqlQuery &query);

} // namespace db::detail
