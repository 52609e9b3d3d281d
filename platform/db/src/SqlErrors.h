#pragma once
// Turning QtSql's errors into the platform's database errors.

class QSqlError;
class QString;

namespace db::detail
{

// The database's own message when there is one, else the driver's.
QString sqlErrorMessage(const QSqlError &error);

[[noreturn]] void throwSqlError(const QSqlError &error);

} // namespace db::detail
