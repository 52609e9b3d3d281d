/*
 * Reaches through QtSql to the native SQLite handles, to add a CHR function and to inspect
 * statements. The function belongs to one connection, so registration has to be repeated for each
 * connection opened.
 */
#include "SqliteExtensions.h"

#include "rtl/Exception.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

namespace db::detail
{

namespace
{

void chrFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const sqlite3_int64 code = sqlite3_value_int64(argv[0]);
    // 0x10FFFF is the last Unicode code point; a code outside the range fails the running
    // statement.
    if (code < 0 || code > 0x10FFFF) {
        sqlite3_result_error(context, "CHR: character code out of range", -1);
        return;
    }
    const char32_t character = char32_t(code);
    const QByteArray utf8 = QString::fromUcs4(&character, 1).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed on
    // return.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerSqliteFunctions(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    sqlite3 *connection = nullptr;
    // The type name is compared first because the cast from raw data is unchecked; another
    // driver's handle would be read as a wrong pointer.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        connection = *static_cast<sqlite3 *const *>(handle.data());
    if (!connection)
        throw rtl::DatabaseError(QStringLiteral("SQLite connection handle not available"));
    const int rc =
        sqlite3_create_function_v2(connection, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, &chrFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw rtl::DatabaseError(QStringLiteral("Cannot register CHR on SQLite: %1")
                                     .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt *const *>(handle.data());
    return nullptr;
}

// Without a SQLite statement the answer is false, so an unknown query counts as one that may
// write.
bool sqliteStatementIsReadOnly(const QSqlQuery &query)
{
    sqlite3_stmt *statement = sqliteStatementOf(query);
    return statement && sqlite3_stmt_readonly(statement) != 0;
}

} // namespace db::detail
