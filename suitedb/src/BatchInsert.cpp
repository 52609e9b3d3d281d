/*
 * Inserts rows through the native interface of SQLite or PostgreSQL, on the connection that Qt has
 * opened. The constructor of BatchInsert picks a Writer by dialect; add checks the width of the
 * row and passes it on, and flush completes what the writer still holds. SqliteWriter executes one
 * prepared INSERT per row. PgCopyWriter starts a COPY at the first row, gathers lines in a buffer
 * and gets the server's verdict on the data in flush. Both borrow the native handle, so the Qt
 * connection must stay open while the writer lives.
 */
#include "suitedb/BatchInsert.h"

#include "suitedb/Schema.h"

#include "rtl/Exception.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

namespace suitedb
{

// Defined here so that users of the header don't need the headers of libpq and SQLite. The
// destructor is virtual because BatchInsert deletes the writer through this base.
class BatchInsert::Writer
{
public:
    virtual ~Writer() = default;
    virtual void add(const QVariantList &row) = 0;
    virtual void flush() = 0;
};

namespace
{

// The engine's own connection handle behind a Qt connection, by the type name
// the driver gives it ("sqlite3*", "pg_conn*": libpq's struct name).
template <typename Handle> Handle *nativeHandle(const QSqlDatabase &db, const char *typeName)
{
    const QVariant handle = db.driver()->handle();
    // The cast below trusts the type completely, so the name is compared first; a handle of
    // another driver ends in an exception.
    if (!handle.isValid() || std::strcmp(handle.typeName(), typeName) != 0)
        throw rtl::DatabaseError(QStringLiteral("No se pudo acceder a la conexión de la base"));
    // The variant holds the pointer itself, so data() is the address of a pointer and needs one
    // more dereference.
    return *static_cast<Handle *const *>(handle.data());
}

// How each engine's interface takes a value.
enum class ValueKind { Null, Integer, Float, Boolean, Date, DateTime, Bytes, Text };

ValueKind kindOf(const QVariant &value)
{
    // Must come first: a typed null still reports its type, and an Int null would be written as 0.
    if (value.isNull())
        return ValueKind::Null;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Float;
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    case QMetaType::QByteArray:
        return ValueKind::Bytes;
    // Types not listed go as text: a ULongLong, for example, is written as its decimal digits.
    default:
        return ValueKind::Text;
    }
}

// Table T with columns A and B gives INSERT INTO T (A,B) VALUES (?,?). The names go in unquoted,
// so they must be valid identifiers as they stand.
QString insertStatement(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// One prepared single-row INSERT of SQLite's own interface.
class SqliteWriter : public BatchInsert::Writer
{
public:
    SqliteWriter(const QSqlDatabase &db, const QString &table, const QStringList &columns)
        : m_db(nativeHandle<sqlite3>(db, "sqlite3*"))
    {
        const QByteArray text = insertStatement(table, columns).toUtf8();
        // A failed prepare leaves the statement null, so nothing is left to finalize although the
        // destructor doesn't run after this throw.
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) !=
            SQLITE_OK)
            throw rtl::DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~SqliteWriter() override { sqlite3_finalize(m_statement); }

    void add(const QVariantList &row) override
    {
        // SQLite numbers its parameters from 1, the row from 0.
        for (int i = 0; i < row.size(); ++i)
            bind(i + 1, row.at(i));
        const int step = sqlite3_step(m_statement);
        // The reset comes before the result is examined, so the statement is ready for another row
        // even after a refusal. It keeps the bound values, hence the separate clearing. The error
        // message of the step is still available afterwards, because sqlite3_reset reports that
        // failure again.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        if (step != SQLITE_DONE)
            throw rtl::DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // Nothing is held back: each add has already executed its INSERT.
    void flush() override {}

private:
    void bind(int index, const QVariant &value)
    {
        switch (kindOf(value)) {
        case ValueKind::Null:
            sqlite3_bind_null(m_statement, index);
            break;
        // A boolean is stored as 0 or 1.
        case ValueKind::Integer:
        case ValueKind::Boolean:
            sqlite3_bind_int64(m_statement, index, value.toLongLong());
            break;
        case ValueKind::Float:
            sqlite3_bind_double(m_statement, index, value.toDouble());
            break;
        case ValueKind::Bytes: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local
            // array is gone before add executes the statement.
            sqlite3_bind_blob64(m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::Date: // SQLite takes dates as the text SqlValues gives
        case ValueKind::DateTime:
        case ValueKind::Text: {
            // The database keeps UTF-8: converting here is cheaper than in SQLite.
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        }
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// COPY ... FROM STDIN in PostgreSQL's text format, sent in large pieces.
class PgCopyWriter : public BatchInsert::Writer
{
public:
    PgCopyWriter(const QSqlDatabase &db, const QString &table, const QStringList &columns)
        : m_connection(nativeHandle<PGconn>(db, "pg_conn*")),
          m_statement(QStringLiteral("COPY %1 (%2) FROM STDIN")
                          .arg(table, columns.join(QLatin1Char(',')))
                          .toUtf8())
    {
    }
    ~PgCopyWriter() override
    {
        // The text given to PQputCopyEnd makes the server fail the COPY and discard its rows. The
        // results are then read so that the connection can take further commands. PostgreSQL
        // leaves the surrounding transaction failed, so the caller has to roll it back.
        if (m_copying) {
            PQputCopyEnd(m_connection, "abandonado");
            drainResults();
        }
    }

    void add(const QVariantList &row) override
    {
        // The COPY starts with the first row, so a writer without rows never occupies the
        // connection. After a flush the next row starts a new one.
        if (!m_copying)
            begin();
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                m_buffer += '\t';
            appendValue(row.at(i));
        }
        m_buffer += '\n';
        // Tested after a complete row, so the buffer may pass 1048576 bytes by up to one row
        // before it is sent.
        if (m_buffer.size() > bufferBytes)
            send();
    }

    void flush() override
    {
        if (!m_copying)
            return;
        send();
        // Cleared before the COPY is ended, so that the destructor doesn't end it a second time if
        // the next call fails. If send throws, the flag is still set and the destructor abandons
        // the COPY.
        m_copying = false;
        if (PQputCopyEnd(m_connection, nullptr) != 1)
            fail();
        // PQputCopyEnd only hands over the end of the data; whether the server accepted the rows
        // is known from the results.
        const QString error = drainResults();
        if (!error.isEmpty())
            throw rtl::DatabaseError(error);
    }

private:
    static constexpr qsizetype bufferBytes = 1 << 20;

    void begin()
    {
        PGresult *result = PQexec(m_connection, m_statement.constData());
        const bool ok = PQresultStatus(result) == PGRES_COPY_IN;
        // Copied before PQclear, which frees the message along with the result.
        const QString error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        if (!ok)
            throw rtl::DatabaseError(error);
        m_copying = true;
    }

    void send()
    {
        if (!m_buffer.isEmpty() &&
            PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size())) != 1)
            fail();
        m_buffer.clear();
    }

    // The error of the COPY, "" when it succeeded; leaves the connection idle.
    QString drainResults()
    {
        QString error;
        // libpq takes no new command until PQgetResult has returned null, so the loop goes on
        // after an error and keeps the first message.
        while (PGresult *result = PQgetResult(m_connection)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && error.isEmpty())
                error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            PQclear(result);
        }
        return error;
    }

    [[noreturn]] void fail()
    {
        throw rtl::DatabaseError(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
    }

    void appendText(const QByteArray &text)
    {
        // These four characters have a meaning in COPY's text format: a raw tab would start a new
        // column and a newline a new row. Going byte by byte is correct for UTF-8, whose multibyte
        // characters contain no ASCII bytes.
        for (const char c : text) {
            switch (c) {
            case '\\':
                m_buffer += "\\\\";
                break;
            case '\t':
                m_buffer += "\\t";
                break;
            case '\n':
                m_buffer += "\\n";
                break;
            case '\r':
                m_buffer += "\\r";
                break;
            default:
                m_buffer += c;
            }
        }
    }

    void appendValue(const QVariant &value)
    {
        switch (kindOf(value)) {
        case ValueKind::Null:
            // Writes \N, the null of COPY. A text of those same two characters gets its backslash
            // doubled by appendText, so the two stay distinct.
            m_buffer += "\\N";
            break;
        case ValueKind::Integer:
            m_buffer += QByteArray::number(value.toLongLong());
            break;
        case ValueKind::Float:
            // 17 significant digits bring back the same double: 0.1 is sent as
            // 0.10000000000000001.
            m_buffer += QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case ValueKind::Boolean:
            m_buffer += value.toBool() ? "t" : "f";
            break;
        case ValueKind::Date:
            m_buffer += value.toDate().toString(Qt::ISODate).toLatin1();
            break;
        case ValueKind::DateTime:
            // Milliseconds are kept, but no time zone is written.
            m_buffer +=
                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            break;
        case ValueKind::Bytes:
            // Two backslashes are sent because COPY removes one, leaving the \x that opens a bytea
            // in hexadecimal. The bytes 1 and 255 go out as \\x01ff.
            m_buffer += "\\\\x" + value.toByteArray().toHex();
            break;
        case ValueKind::Text:
            appendText(value.toString().toUtf8());
        }
    }

    PGconn *m_connection;
    QByteArray m_statement;
    QByteArray m_buffer;
    bool m_copying = false;
};

} // namespace

BatchInsert::BatchInsert(QSqlDatabase &db, const QString &table, const QStringList &columns)
    : m_table(table), m_columns(int(columns.size()))
{
    // dialectOf throws for drivers other than these two, so the other branch is PostgreSQL.
    if (dialectOf(db) == Dialect::Sqlite)
        m_writer = std::make_unique<SqliteWriter>(db, table, columns);
    else
        m_writer = std::make_unique<PgCopyWriter>(db, table, columns);
}

// Defined here, where Writer is a complete type that the unique_ptr can delete.
BatchInsert::~BatchInsert() = default;

void BatchInsert::add(const QVariantList &row)
{
    // Checked for both engines alike: SQLite would store null for a parameter left unbound, and
    // PostgreSQL would refuse a short line only later, away from the row that caused it.
    if (row.size() != m_columns)
        throw rtl::DatabaseError(QStringLiteral("%1: %2 valores para %3 columnas")
                                     .arg(m_table)
                                     .arg(row.size())
                                     .arg(m_columns));
    m_writer->add(row);
    // Counted once the writer has taken the row; for a COPY that is before flush has confirmed it.
    ++m_written;
}

void BatchInsert::flush()
{
    m_writer->flush();
}

} // namespace suitedb
