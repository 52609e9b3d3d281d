#pragma once
// The columns of an executed statement as field definitions: SQLite's
// declared column types, PostgreSQL's type numbers and sizes.

#include "db/FieldDef.h"

#include <QList>

class QSqlQuery;

namespace db::detail
{

struct ResultColumn {
    FieldDef def;
    bool charColumn = false; // CHAR(n): trailing blanks are padding, dropped on fetch
};

// `query` has been executed; `driverId` is "SQLITE" or "PG".
QList<ResultColumn> resultColumns(const QSqlQuery &query, const QString &driverId);

// The field definition for an SQL type name as a table declares it
// ("CHAR(8)", "VARCHAR(40)", "SMALLINT", "TIMESTAMP", "NUMERIC(18,2)" ...).
ResultColumn columnOfDeclaredType(const QString &name, const QString &declaredType);

} // namespace db::detail
