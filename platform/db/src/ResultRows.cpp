/*
 * Walks the rows of an executed query and writes each value into a record store, avoiding QVariant
 * where the engine's value already fits the column. The constructor works out which engine is
 * behind the query and caches a storage class and a trim flag per column. The caller then
 * alternates next() and storeInto(). On SQLite next() steps the statement itself, past QtSql,
 * while elsewhere it moves the QSqlQuery. Values without a direct reading go through
 * storeQtValue(), so both paths end in the same column types.
 */
#include "ResultRows.h"

#include "PgTypes.h"
#include "SqlErrors.h"
#include "SqlValues.h"
#include "SqliteExtensions.h"

#include "rtl/Currency.h"
#include "rtl/Variant.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <type_traits>

namespace db::detail
{

namespace
{

// The value as QtSql's SQLite driver reads it, for the cases read through
// the common conversions.
QVariant qtValueOf(sqlite3_stmt *statement, int column, int type)
{
    // Callers have already skipped NULL, so the default branch is text.
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        // SQLite gives the length in bytes and QString wants UTF-16 units: 10 bytes make 5
        // characters.
        return QString(static_cast<const QChar *>(sqlite3_column_text16(statement, column)),
                       sqlite3_column_bytes16(statement, column) / int(sizeof(QChar)));
    }
}

// Returns a shorter view of the same bytes without copying, so it is valid as long as `text` is.
// "AB  " becomes "AB" and a value of blanks alone becomes empty. Going byte by byte is correct in
// UTF-8, where a blank's byte never occurs inside a longer character.
QByteArrayView withoutTrailingBlanks(QByteArrayView text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == ' ')
        --end;
    return text.first(end);
}

// One non-null value read through QtSql stored into its column; the bytes
// it takes.
qint64 storeQtValue(RecordStore &store, RecordId record, int column, const QVariant &value,
                    FieldType type, StorageClass storage, bool trim)
{
    // Binary columns take the bytes as they are, with no type conversion or trimming.
    if (storage == StorageClass::Bytes) {
        const QByteArray bytes = value.toByteArray();
        store.setBytes(record, column, bytes);
        return bytes.size();
    }
    store.setValue(record, column, fromSqlValue(value, type, trim));
    // The text's length is asked of the store because the conversion may have changed or trimmed
    // it; other values count as 8 bytes.
    return storage == StorageClass::Text ? store.bytes(record, column).size() : 8;
}

// PgChar is not in this list, so its values take the QtSql conversion although the column is fixed
// text.
bool isPgText(Oid type)
{
    return type == PgText || type == PgVarchar || type == PgBpchar;
}

bool isPgInteger(Oid type)
{
    return type == PgInt2 || type == PgInt4 || type == PgInt8;
}

bool isPgNumber(Oid type)
{
    return isPgInteger(type) || type == PgFloat4 || type == PgFloat8 || type == PgNumeric;
}

// A whole text value parsed as a number; false when it is anything else
// (NaN and infinities included: those keep QtSql's reading).
template <typename Number> bool parseNumber(QByteArrayView text, Number &number)
{
    // from_chars ignores the locale and stops at the first character that does not fit. Read as an
    // integer, "12.5" stops at the point, so `last` differs from `end` and the parse is refused.
    // Empty text and out-of-range numbers set `error`.
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || last != end)
        return false;
    if constexpr (std::is_floating_point_v<Number>)
        return std::isfinite(number);
    return true;
}

// The libpq result holding the current row of a PostgreSQL query (one row
// per result in single-row mode, the whole result set otherwise). Qt names
// the handles' types by libpq's structures: "pg_result*", "pg_conn*".
const PGresult *postgresResultOf(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_result*") != 0)
        return nullptr;
    // The variant holds a PGresult pointer, so constData() points to that pointer. The result
    // still belongs to the query and must not be cleared here.
    return *static_cast<PGresult *const *>(handle.constData());
}

} // namespace

// Keeps a reference to `query`, which must outlive this object, but its own copy of `defs`.
ResultRows::ResultRows(QSqlQuery &query, const FieldDefs &defs, const QList<ResultColumn> &columns)
    : m_query(query), m_defs(defs), m_sqlite(sqliteStatementOf(query))
{
    const QSqlDriver *driver = query.driver();
    m_postgres = driver && qstrcmp(driver->handle().typeName(), "pg_conn*") == 0;
    for (const FieldDef &def : defs)
        m_classes.push_back(storageClass(def.type));
    for (const ResultColumn &column : columns)
        m_trim.push_back(column.charColumn);
    // Makes the flags as many as the classes, so the store loops can index both with one counter
    // even when `columns` is shorter than `defs`.
    m_trim.resize(m_classes.size(), false);
}

bool ResultRows::next()
{
    if (!m_sqlite) {
        if (m_query.next())
            return true;
        // QSqlQuery::next() returns false both at the end and on failure; the last error tells
        // them apart.
        if (m_query.lastError().isValid())
            throwSqlError(m_query.lastError());
        return false;
    }
    // QtSql has already stepped to the first row when it executed the
    // statement: that row is current while the statement is busy.
    if (!m_started) {
        m_started = true;
        // An empty result has already run to its end, so the statement is not busy and the first
        // call returns false.
        return sqlite3_stmt_busy(m_sqlite) != 0;
    }
    // Stepping a finished statement would start it again, so callers must stop at the first false.
    const int status = sqlite3_step(m_sqlite);
    if (status == SQLITE_ROW)
        return true;
    if (status == SQLITE_DONE)
        return false;
    // The message is copied before the reset, as later calls on the connection can replace it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_sqlite)));
    sqlite3_reset(m_sqlite);
    throwSqlError(QSqlError(QStringLiteral("Unable to fetch row"), message,
                            QSqlError::StatementError, QString::number(status)));
}

qint64 ResultRows::storeInto(RecordStore &store, RecordId record)
{
    if (m_sqlite)
        return storeFromSqlite(store, record);
    return m_postgres ? storeFromPostgres(store, record) : storeFromQt(store, record);
}

qint64 ResultRows::storeFromQt(RecordStore &store, RecordId record)
{
    qint64 bytes = 0;
    for (int i = 0; i < int(m_classes.size()); ++i) {
        const QVariant value = m_query.value(i);
        // A null is not written, here or in the other two loops, so the record must arrive with
        // its columns unset.
        if (!value.isNull())
            bytes += storeQtValue(store, record, i, value, m_defs.at(i).type, m_classes[size_t(i)],
                                  m_trim[size_t(i)]);
    }
    return bytes;
}

qint64 ResultRows::storeFromSqlite(RecordStore &store, RecordId record)
{
    qint64 bytes = 0;
    for (int i = 0; i < int(m_classes.size()); ++i) {
        // The type is asked before the value is read, because SQLite leaves it undefined after a
        // converting read.
        const int type = sqlite3_column_type(m_sqlite, i);
        if (type == SQLITE_NULL)
            continue;
        const FieldType fieldType = m_defs.at(i).type;
        const StorageClass storage = m_classes[size_t(i)];
        // The common cases straight from the engine's values; the others
        // through the same conversions as QtSql's values.
        if (storage == StorageClass::Text && type == SQLITE_TEXT) {
            // The view points into SQLite's own memory, which lasts until the next step or
            // conversion of this column, so it is stored at once.
            QByteArrayView text(reinterpret_cast<const char *>(sqlite3_column_text(m_sqlite, i)),
                                sqlite3_column_bytes(m_sqlite, i));
            if (m_trim[size_t(i)])
                text = withoutTrailingBlanks(text);
            store.setBytes(record, i, text);
            bytes += text.size();
        } else if (storage == StorageClass::Integer && type == SQLITE_INTEGER &&
                   fieldType != FieldType::Boolean) {
            // Boolean columns are kept out of this branch and get their value from fromSqlValue().
            store.setValue(record, i, rtl::Variant(qint64(sqlite3_column_int64(m_sqlite, i))));
            bytes += 8;
        } else if (storage == StorageClass::Float && !isDateTimeType(fieldType) &&
                   (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            // SQLite may keep a whole number in a NUMERIC column as an integer; a stored 5 is read
            // here as 5.0. Date and time types are excluded because their values need a real
            // conversion.
            store.setValue(record, i, rtl::Variant(sqlite3_column_double(m_sqlite, i)));
            bytes += 8;
        } else {
            // Catches mismatches that SQLite's loose typing allows, such as an integer in a text
            // column, as well as dates, booleans, currency and blobs.
            bytes += storeQtValue(store, record, i, qtValueOf(m_sqlite, i, type), fieldType,
                                  storage, m_trim[size_t(i)]);
        }
    }
    return bytes;
}

qint64 ResultRows::storeFromPostgres(RecordStore &store, RecordId record)
{
    const PGresult *result = postgresResultOf(m_query);
    if (!result)
        return storeFromQt(store, record);
    // In single-row mode each result holds one row, so the index is 0 whatever the query's
    // position. With a whole result set, the third row has at() == 2.
    const int row = PQresultStatus(result) == PGRES_SINGLE_TUPLE ? 0 : m_query.at();
    // An index or column count that does not fit this result would make the libpq reads invalid,
    // so the row is read through QtSql instead.
    if (row < 0 || row >= PQntuples(result) || PQnfields(result) < int(m_classes.size()))
        return storeFromQt(store, record);
    qint64 bytes = 0;
    for (int i = 0; i < int(m_classes.size()); ++i) {
        if (PQgetisnull(result, row, i))
            continue;
        const QByteArrayView text(PQgetvalue(result, row, i), PQgetlength(result, row, i));
        // Format 0 is text. A binary value gets InvalidOid, which fails the type tests below and
        // so falls through to QtSql's reading.
        const Oid type = PQfformat(result, i) == 0 ? PQftype(result, i) : InvalidOid;
        const FieldType fieldType = m_defs.at(i).type;
        const StorageClass storage = m_classes[size_t(i)];
        // Texts and numbers straight from the text the server sent; the
        // others through the same conversions as QtSql's values.
        qint64 integer = 0;
        double number = 0;
        if (storage == StorageClass::Text && isPgText(type)) {
            const QByteArrayView value = m_trim[size_t(i)] ? withoutTrailingBlanks(text) : text;
            store.setBytes(record, i, value);
            bytes += value.size();
        } else if (storage == StorageClass::Integer && fieldType != FieldType::Boolean &&
                   isPgInteger(type) && parseNumber(text, integer)) {
            store.setValue(record, i, rtl::Variant(qint64(integer)));
            bytes += 8;
        } else if (storage == StorageClass::Float && !isDateTimeType(fieldType) &&
                   isPgNumber(type) && parseNumber(text, number)) {
            // Integer types are accepted too, so "42" from an INT4 is stored as 42.0. NaN fails
            // parseNumber() and reaches the last branch.
            store.setValue(record, i, rtl::Variant(number));
            bytes += 8;
        } else if (storage == StorageClass::Currency && isPgNumber(type) &&
                   parseNumber(text, number)) {
            store.setValue(record, i, rtl::Variant(rtl::Currency::fromDouble(number)));
            bytes += 8;
        } else {
            // value() reads the same row because next() moves the QSqlQuery itself on PostgreSQL.
            bytes += storeQtValue(store, record, i, m_query.value(i), fieldType, storage,
                                  m_trim[size_t(i)]);
        }
    }
    return bytes;
}

} // namespace db::detail
