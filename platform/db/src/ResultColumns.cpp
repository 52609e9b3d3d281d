/*
 * Translates the columns of an executed query into field definitions, by one of two routes. For
 * PostgreSQL, pgColumn() maps the server's type number; otherwise the declared type text from the
 * SQLite statement goes through columnOfDeclaredType(). SQLite expressions have no declared type,
 * so sqliteValueType() looks at the value in the current row instead, which makes the result
 * depend on where the statement stands. Names are put in upper case on both routes, and an
 * unrecognised type becomes Memo.
 */
#include "ResultColumns.h"

#include "PgTypes.h"
#include "SqliteExtensions.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <sqlite3.h>

namespace db::detail
{

namespace
{

ResultColumn pgColumn(const QSqlField &field)
{
    ResultColumn column;
    column.def.name = field.name().toUpper();
    FieldDef &def = column.def;
    const int length = field.length();
    // typeID() is deprecated in Qt 6, but it gives the server's own type number, which the switch
    // needs; the warning is silenced for this one read.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const int type = field.typeID();
    QT_WARNING_POP
    switch (type) {
    case PgBool:
        def.type = FieldType::Boolean;
        break;
    case PgBytea:
        def.type = FieldType::Blob;
        break;
    case PgInt2:
        def.type = FieldType::SmallInt;
        break;
    case PgInt4:
        def.type = FieldType::Integer;
        break;
    case PgInt8:
        def.type = FieldType::LargeInt;
        break;
    case PgFloat4:
    case PgFloat8:
    case PgNumeric:
        def.type = FieldType::Float;
        break;
    case PgDate:
        def.type = FieldType::Date;
        break;
    case PgTime:
        def.type = FieldType::Time;
        break;
    case PgTimestamp:
    case PgTimestampTz:
        def.type = FieldType::DateTime;
        break;
    case PgBpchar:
    case PgChar:
        def.type = FieldType::String;
        def.fixed = true;
        // A fixed column has at least one character, so a missing length counts as CHAR(1).
        def.size = length > 0 ? length : 1;
        column.charColumn = true;
        break;
    case PgVarchar:
        // A VARCHAR without a limit has no size to give a String field, so it becomes a Memo of
        // size 0.
        def.type = length > 0 ? FieldType::String : FieldType::Memo;
        def.size = length > 0 ? length : 0;
        break;
    default: // text and anything else arrives as text
        def.type = FieldType::Memo;
        break;
    }
    return column;
}

// The storage class of the current row's value, for columns without a
// declared type (expressions such as COUNT(*)).
FieldType sqliteValueType(sqlite3_stmt *statement, int index)
{
    // A null statement is treated like an SQL NULL, and both end as Memo. COUNT(*) gives an
    // integer and so LargeInt, while SUM over no rows gives NULL and so Memo.
    switch (statement ? sqlite3_column_type(statement, index) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return FieldType::LargeInt;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Memo;
    }
}

} // namespace

ResultColumn columnOfDeclaredType(const QString &name, const QString &declaredType)
{
    // Splits a type into its words and up to two numbers: "NUMERIC(18,2)" gives NUMERIC, 18 and 2,
    // of which the second number is not used. The lazy first group leaves blanks before the
    // parenthesis out of the name.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z ]+?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    ResultColumn column;
    FieldDef &def = column.def;
    def.name = name.toUpper();
    const QRegularExpressionMatch match = pattern.match(declaredType);
    // Names containing digits, such as INT2 and INT8, do not match the pattern; the whole text is
    // then compared, with size 0.
    const QString type = match.hasMatch() ? match.captured(1).toUpper() : declaredType.toUpper();
    const int size = match.hasMatch() ? match.captured(2).toInt() : 0;
    // The order of the tests matters: exact names come before the substring tests that would also
    // catch them. CHAR must precede the "contains CHAR" test, and SMALLINT and BIGINT the
    // "contains INT" test, or they would become variable text and plain Integer.
    if (type == QLatin1String("CHAR") || type == QLatin1String("CHARACTER") ||
        type == QLatin1String("NCHAR")) {
        def.type = FieldType::String;
        def.fixed = true;
        def.size = size > 0 ? size : 1;
        column.charColumn = true;
    } else if (type.contains(QLatin1String("CHAR"))) { // VARCHAR, NVARCHAR, CHARACTER VARYING
        // VARCHAR(40) becomes a String of 40; VARCHAR alone has size 0 and becomes a Memo.
        def.type = size > 0 ? FieldType::String : FieldType::Memo;
        def.size = size;
    } else if (type == QLatin1String("SMALLINT") || type == QLatin1String("INT2")) {
        def.type = FieldType::SmallInt;
    } else if (type == QLatin1String("BIGINT") || type == QLatin1String("INT8")) {
        def.type = FieldType::LargeInt;
    } else if (type.contains(QLatin1String("INT"))) {
        def.type = FieldType::Integer;
    } else if (type == QLatin1String("DATE")) {
        def.type = FieldType::Date;
    } else if (type == QLatin1String("TIME")) {
        def.type = FieldType::Time;
    } else if (type.startsWith(QLatin1String("TIMESTAMP")) || type == QLatin1String("DATETIME")) {
        def.type = FieldType::DateTime;
    } else if (type.startsWith(QLatin1String("BOOL"))) {
        def.type = FieldType::Boolean;
    } else if (type == QLatin1String("BLOB") || type == QLatin1String("BYTEA")) {
        def.type = FieldType::Blob;
    } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
               type.contains(QLatin1String("DOUB")) || type == QLatin1String("NUMERIC") ||
               type == QLatin1String("DECIMAL")) {
        def.type = FieldType::Float;
    } else {
        def.type = FieldType::Memo; // TEXT, CLOB and anything unknown
    }
    return column;
}

QList<ResultColumn> resultColumns(const QSqlQuery &query, const QString &driverId)
{
    const QSqlRecord record = query.record();
    QList<ResultColumn> columns;
    columns.reserve(record.count());
    if (driverId == QLatin1String("PG")) {
        for (int i = 0; i < record.count(); ++i)
            columns.append(pgColumn(record.field(i)));
        return columns;
    }
    // Without a statement handle there are neither declared types nor values to look at, so every
    // column ends as Memo.
    sqlite3_stmt *statement = sqliteStatementOf(query);
    for (int i = 0; i < record.count(); ++i) {
        // SQLite reports a declared type when the result column comes straight from a table
        // column, and null for an expression.
        const char *declared = statement ? sqlite3_column_decltype(statement, i) : nullptr;
        if (declared) {
            columns.append(columnOfDeclaredType(record.fieldName(i), QString::fromUtf8(declared)));
        } else {
            ResultColumn column;
            column.def.name = record.fieldName(i).toUpper();
            // One row decides the type for the whole column, so this has to run while the first
            // row is still current, before ResultRows::next() steps on.
            column.def.type = sqliteValueType(statement, i);
            columns.append(column);
        }
    }
    return columns;
}

} // namespace db::detail
