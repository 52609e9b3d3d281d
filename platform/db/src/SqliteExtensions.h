#pragma once
// Additions that make SQLite accept the suite's portable statements.

class QSqlDatabase;

namespace db::detail
{

// Registers CHR(n) (the character with code n, as on PostgreSQL and Oracle)
// on an open SQLite connection; rtl::DatabaseError when that fails.
void registerSqliteFunctions(const QSqlDatabase &database);

} // namespace db::detail
