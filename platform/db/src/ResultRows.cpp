#include "ResultRows.h"

#include "SqlErrors.h"
#include "SqlValues.h"
#include "SqliteExtensions.h"

#include "rtl/Variant.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace db::detail
{

namespace
{

// The value as QtSql's SQLite driver reads it, for the cases read through
// the common conversions.
QVariant qtValueOf(sqlite3_stmt *statement, int column, int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QString(static_cast<const QChar *>(sqlite3_column_text16(statement, column)),
                       sqlite3_column_bytes16(statement, column) / int(sizeof(QChar)));
    }
}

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
    if (storage == StorageClass::Bytes) {
        const QByteArray bytes = value.toByteArray();
        store.setBytes(record, column, bytes);
        return bytes.size();
    }
    store.setValue(record, column, fromSqlValue(value, type, trim));
    return storage == StorageClass::Text ? store.bytes(record, column).size() : 8;
}

} // namespace

ResultRows::ResultRows(QSqlQuery &query, const FieldDefs &defs, const QList<ResultColumn> &columns)
    : m_query(query), m_defs(defs), m_sqlite(sqliteStatementOf(query))
{
    for (const FieldDef &def : defs)
        m_classes.push_back(storageClass(def.type));
    for (const ResultColumn &column : columns)
        m_trim.push_back(column.charColumn);
    m_trim.resize(m_classes.size(), false);
}

bool ResultRows::next()
{
    if (!m_sqlite) {
        if (m_query.next())
            return true;
        if (m_query.lastError().isValid())
            throwSqlError(m_query.lastError());
        return false;
    }
    // QtSql has already stepped to the first row when it executed the
    // statement: that row is current while the statement is busy.
    if (!m_started) {
        m_started = true;
        return sqlite3_stmt_busy(m_sqlite) != 0;
    }
    const int status = sqlite3_step(m_sqlite);
    if (status == SQLITE_ROW)
        return true;
    if (status == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_sqlite)));
    sqlite3_reset(m_sqlite);
    throwSqlError(QSqlError(QStringLiteral("Unable to fetch row"), message,
                            QSqlError::StatementError, QString::number(status)));
}

qint64 ResultRows::storeInto(RecordStore &store, RecordId record)
{
    return m_sqlite ? storeFromSqlite(store, record) : storeFromQt(store, record);
}

qint64 ResultRows::storeFromQt(RecordStore &store, RecordId record)
{
    qint64 bytes = 0;
    for (int i = 0; i < int(m_classes.size()); ++i) {
        const QVariant value = m_query.value(i);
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
        const int type = sqlite3_column_type(m_sqlite, i);
        if (type == SQLITE_NULL)
            continue;
        const FieldType fieldType = m_defs.at(i).type;
        const StorageClass storage = m_classes[size_t(i)];
        // The common cases straight from the engine's values; the others
        // through the same conversions as QtSql's values.
        if (storage == StorageClass::Text && type == SQLITE_TEXT) {
            QByteArrayView text(reinterpret_cast<const char *>(sqlite3_column_text(m_sqlite, i)),
                                sqlite3_column_bytes(m_sqlite, i));
            if (m_trim[size_t(i)])
                text = withoutTrailingBlanks(text);
            store.setBytes(record, i, text);
            bytes += text.size();
        } else if (storage == StorageClass::Integer && type == SQLITE_INTEGER &&
                   fieldType != FieldType::Boolean) {
            store.setValue(record, i, rtl::Variant(qint64(sqlite3_column_int64(m_sqlite, i))));
            bytes += 8;
        } else if (storage == StorageClass::Float && !isDateTimeType(fieldType) &&
                   (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            store.setValue(record, i, rtl::Variant(sqlite3_column_double(m_sqlite, i)));
            bytes += 8;
        } else {
            bytes += storeQtValue(store, record, i, qtValueOf(m_sqlite, i, type), fieldType,
                                  storage, m_trim[size_t(i)]);
        }
    }
    return bytes;
}

} // namespace db::detail
