#pragma once
// Values between the platform's variants and QtSql. Blobs do not pass
// through variants: callers bind and read them as bytes.
//
// Dates, times and date-times travel as ISO-8601 text ("YYYY-MM-DD",
// "HH:MM:SS.SSS", "YYYY-MM-DD HH:MM:SS.SSS"): SQLite stores them so, which its
// own tools read and compare, and PostgreSQL converts such text to the column's
// type without any time-zone shift.

#include "db/FieldDef.h"

#include "rtl/Variant.h"

#include <QVariant>

namespace db::detail
{

// The value to bind for a parameter or column of type `type` (Unknown: by the
// variant's own type). Null and Empty bind as SQL NULL.
QVariant toSqlValue(const rtl::Variant &value, FieldType type);

// A value read from a result column into a field of type `type`; trailing
// blanks are dropped when `trimTrailingBlanks` (CHAR columns).
rtl::Variant fromSqlValue(const QVariant &value, FieldType type, bool trimTrailingBlanks = false);

QString isoDateText(rtl::DateTime value);
QString isoTimeText(rtl::DateTime value);
QString isoDateTimeText(rtl::DateTime value);
// Reads the three forms above, with "T" or a blank between date and time and
// optional seconds fraction; false when the text is none of them.
bool parseIsoDateTime(const QString &text, rtl::DateTime &out);

} // namespace db::detail
