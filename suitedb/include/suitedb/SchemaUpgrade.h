#pragma once
// Brings the tables of a database made by an earlier version up to the
// schema: the columns added since are added where missing. Run by the server
// before it serves; several servers starting on one PostgreSQL database take
// turns.

#include <QStringList>

class QSqlDatabase;

namespace suitedb
{

// Adds the missing columns in one transaction and returns them
// ("TABLE.COLUMN"); rtl::DatabaseError with the database's message when a
// statement fails (nothing is changed then).
QStringList upgradeSchema(QSqlDatabase &db);

} // namespace suitedb
