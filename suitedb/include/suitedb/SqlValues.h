#pragma once
// Values bound to statements the way each engine stores them: SQLite keeps
// dates as ISO-8601 text, PostgreSQL as native dates and timestamps.

#include "suitedb/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace suitedb
{

// "YYYY-MM-DD" on SQLite, a date on PostgreSQL; a null date gives SQL null.
QVariant dateValue(Dialect dialect, const QDate &date);
// "YYYY-MM-DD HH:MM:SS.SSS" on SQLite, a timestamp on PostgreSQL.
QVariant timestampValue(Dialect dialect, const QDateTime &moment);
// A null of the given type, so that PostgreSQL knows the parameter's type.
QVariant nullValue(QMetaType::Type type);

} // namespace suitedb
