/*
 * Builds the temporary views and carries out the writes made through them. The constructor
 * registers one SQL function, then for each table prepares the real statements against schema main
 * and creates the view with three triggers, whose text holds the table's index and an operation
 * number. When a trigger fires, writeRow passes the call to write, which picks the prepared
 * statement by those two numbers, binds the row's values and runs it. Writing is refused until
 * allowWrites(true), which also restarts the row search of tables without a key; takeRowsWritten
 * collects the count afterwards.
 */
#include "SqliteCompanyViews.h"

#include "rtl/Exception.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace appserver
{

namespace
{

const char *const writeFunction = "sv_escribe_fila";
const char *const triggerPrefix = "sv_vista_";

// These numbers index both the prepared statements and the constructor's trigger list, and are
// written into the trigger text, so the order must stay the same in all three.
enum Operation { Insert, Update, Delete, OperationCount };

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A null column, such as dflt_value for a column without a default, becomes an empty string, which
// Column reads as no default.
QString text(const unsigned char *value)
{
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

void execOrThrow(sqlite3 *handle, const QString &statement)
{
    // The engine allocates this message and leaves it to the caller to free, so it is copied into
    // a QString before sqlite3_free.
    char *error = nullptr;
    if (sqlite3_exec(handle, statement.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return;
    const QString message = QString::fromUtf8(error ? error : "?");
    sqlite3_free(error);
    throw rtl::DatabaseError(
        QStringLiteral("No se pudo crear la vista de empresas: %1 (%2)").arg(message, statement));
}

struct Column {
    QString name;
    QString defaultValue; // SQL text; empty: none
    int keyPosition = 0;  // 1.. in the primary key; 0: not in it
};

// The columns a statement may write (generated ones left out).
QList<Column> writableColumns(sqlite3 *handle, const QString &table)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT name, dflt_value, pk FROM pragma_table_xinfo(?) WHERE hidden = 0 "
                       "ORDER BY cid")
            .toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw rtl::DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(statement, 1, name.constData(), -1, SQLITE_TRANSIENT);
    QList<Column> columns;
    while (sqlite3_step(statement) == SQLITE_ROW)
        columns << Column{text(sqlite3_column_text(statement, 0)),
                          text(sqlite3_column_text(statement, 1)),
                          sqlite3_column_int(statement, 2)};
    sqlite3_finalize(statement);
    return columns;
}

// "c1" IS ?1 AND ...: the row of the old values (parameters 1..n), by the
// primary key, or by all columns when there is none.
QString rowCondition(const QList<Column> &columns, bool hasKey)
{
    QStringList terms;
    for (int c = 0; c < columns.size(); ++c)
        if (!hasKey || columns.at(c).keyPosition > 0)
            terms << QStringLiteral("%1 IS ?%2").arg(quoted(columns.at(c).name)).arg(c + 1);
    return terms.join(QLatin1String(" AND "));
}

} // namespace

struct SqliteCompanyViews::Table {
    QByteArray name;
    int columnCount = 0;
    sqlite3_stmt *statements[OperationCount] = {};
    // A table without a key: the first row of the old values after a rowid
    // (parameter n + 1); the update and the delete then name the row by its
    // rowid (the last parameter).
    sqlite3_stmt *locate = nullptr;
    // The rowid located last in the statement under way: the engine hands
    // the rows of a view mostly in rowid order, so the next one is usually
    // found right after it (and of equal rows each is changed once).
    sqlite3_int64 lastRowid = 0;

    // Finalizing a null statement does nothing, so an entry whose preparation threw halfway is
    // released correctly too.
    ~Table()
    {
        for (sqlite3_stmt *statement : statements)
            sqlite3_finalize(statement);
        sqlite3_finalize(locate);
    }
};

namespace
{

constexpr sqlite3_int64 beforeEveryRow = std::numeric_limits<sqlite3_int64>::min();

sqlite3_stmt *prepare(sqlite3 *handle, const QString &table, const QString &statement)
{
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    // The persistent flag tells the engine that the statement will be kept and reused many times.
    if (sqlite3_prepare_v3(handle, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &prepared,
                           nullptr) != SQLITE_OK)
        throw rtl::DatabaseError(QStringLiteral("No se pudo preparar la escritura de %1: %2")
                                     .arg(table, QString::fromUtf8(sqlite3_errmsg(handle))));
    return prepared;
}

// The first row of the old values after rowid `after`: 1 and its rowid, 0
// when there is none, -1 on an error.
int locateRow(sqlite3_stmt *locate, int columns, sqlite3_value **oldValues, sqlite3_int64 after,
              sqlite3_int64 &rowid)
{
    // The engine refuses to bind to a statement that is still under way, so it is reset before the
    // new values go in.
    sqlite3_reset(locate);
    for (int c = 0; c < columns; ++c)
        sqlite3_bind_value(locate, c + 1, oldValues[c]);
    sqlite3_bind_int64(locate, columns + 1, after);
    const int result = sqlite3_step(locate);
    if (result == SQLITE_ROW)
        rowid = sqlite3_column_int64(locate, 0);
    // Reset again once the rowid is read, so that no read cursor stays open on the table while the
    // row is written.
    sqlite3_reset(locate);
    return result == SQLITE_ROW ? 1 : result == SQLITE_DONE ? 0 : -1;
}

} // namespace

SqliteCompanyViews::SqliteCompanyViews(sqlite3 *handle, const QList<CompanyTable> &tables)
    : m_handle(handle)
{
    // The -1 accepts any number of arguments, since tables differ in their columns; write checks
    // the count. The function holds a pointer to this object, which must therefore outlive the
    // last write through a view.
    if (sqlite3_create_function_v2(handle, writeFunction, -1, SQLITE_UTF8, this, writeRow, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        throw rtl::DatabaseError(QStringLiteral("No se pudo proteger la conexión SQLite"));
    for (const CompanyTable &companyTable : tables) {
        const QByteArray &tableName = companyTable.name;
        const QString table = QString::fromUtf8(tableName);
        // This must come before the view is created: the table name is unqualified here, and would
        // afterwards reach the view, which has no primary key.
        const QList<Column> columns = writableColumns(handle, table);
        // For columns A (the key) and B (default 0), n is 2: the insert takes ?1 and COALESCE(?2,
        // 0), and the update sets "A" = ?3 and "B" = ?4 where "A" IS ?1.
        QStringList names, inserted, assigned, newValues, oldValues;
        const int n = int(columns.size());
        for (int c = 0; c < n; ++c) {
            const Column &column = columns.at(c);
            names << quoted(column.name);
            inserted
                << (column.defaultValue.isEmpty()
                        ? QStringLiteral("?%1").arg(c + 1)
                        : QStringLiteral("COALESCE(?%1, %2)").arg(c + 1).arg(column.defaultValue));
            assigned << QStringLiteral("%1 = ?%2").arg(quoted(column.name)).arg(n + c + 1);
            newValues << QStringLiteral("NEW.%1").arg(quoted(column.name));
            oldValues << QStringLiteral("OLD.%1").arg(quoted(column.name));
        }
        const QString name = quoted(table);
        bool hasKey = false;
        for (const Column &column : columns)
            hasKey = hasKey || column.keyPosition > 0;
        // Update: old values 1..n, new ones n+1..2n; without a key the rowid
        // comes last (2n + 1 for an update, 1 for a delete).
        const QString updated =
            hasKey ? rowCondition(columns, true) : QStringLiteral("rowid = ?%1").arg(2 * n + 1);
        const QString deleted = hasKey ? rowCondition(columns, true) : QStringLiteral("rowid = ?1");
        auto entry = std::make_unique<Table>();
        entry->name = tableName;
        entry->columnCount = n;
        entry->statements[Insert] = prepare(
            handle, table,
            QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                .arg(name, names.join(QLatin1String(", ")), inserted.join(QLatin1String(", "))));
        entry->statements[Update] =
            prepare(handle, table,
                    QStringLiteral("UPDATE main.%1 SET %2 WHERE %3")
                        .arg(name, assigned.join(QLatin1String(", ")), updated));
        entry->statements[Delete] = prepare(
            handle, table, QStringLiteral("DELETE FROM main.%1 WHERE %2").arg(name, deleted));
        if (!hasKey)
            entry->locate = prepare(handle, table,
                                    QStringLiteral("SELECT rowid FROM main.%1 WHERE %2 AND rowid > "
                                                   "?%3 ORDER BY rowid LIMIT 1")
                                        .arg(name, rowCondition(columns, false))
                                        .arg(n + 1));
        // The index becomes part of the trigger text below, so entries of m_tables must not be
        // removed or reordered while the views exist.
        const int index = int(m_tables.size());
        m_tables.push_back(std::move(entry));

        execOrThrow(handle, QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM main.%1 WHERE "
                                           "sv_empresa_cliente(%2)")
                                .arg(name, quoted(companyTable.companyColumn)));
        // The argument lists follow the order of the statement parameters, old values before new
        // ones; write relies on this when it turns an argument's position into a parameter number.
        const struct {
            char suffix;
            const char *event;
            QString values;
        } triggers[OperationCount] = {
            {'i', "INSERT", newValues.join(QLatin1String(", "))},
            {'u', "UPDATE",
             oldValues.join(QLatin1String(", ")) + QLatin1String(", ") +
                 newValues.join(QLatin1String(", "))},
            {'d', "DELETE", oldValues.join(QLatin1String(", "))},
        };
        for (int op = 0; op < OperationCount; ++op)
            execOrThrow(handle,
                        QStringLiteral("CREATE TEMP TRIGGER %1 INSTEAD OF %2 ON temp.%3 BEGIN "
                                       "SELECT %4(%5, %6, %7); END")
                            .arg(quoted(QLatin1String(triggerPrefix) + table + QLatin1Char('_') +
                                        QLatin1Char(triggers[op].suffix)),
                                 QLatin1String(triggers[op].event), name,
                                 QLatin1String(writeFunction))
                            .arg(index)
                            .arg(op)
                            .arg(triggers[op].values));
    }
}

// Defined here because Table is complete only in this file. It finalizes the prepared statements,
// and until then sqlite3_close refuses to close the connection.
SqliteCompanyViews::~SqliteCompanyViews() = default;

void SqliteCompanyViews::allowWrites(bool allowed)
{
    m_writesAllowed = allowed;
    // The search positions go back whichever way the flag is set, so a new statement doesn't
    // continue from the last row of the one before.
    for (const auto &table : m_tables)
        table->lastRowid = beforeEveryRow;
}

bool SqliteCompanyViews::hidesTable(const char *table) const
{
    if (!table)
        return false;
    for (const auto &entry : m_tables)
        if (sqlite3_stricmp(entry->name.constData(), table) == 0)
            return true;
    return false;
}

// Takes the name apart from its end, because a table name may itself hold underscores: from
// sv_vista_MIS_PEDIDOS_u it gets the table MIS_PEDIDOS and the suffix u. The shortest remainder it
// accepts is three characters, such as X_i.
bool SqliteCompanyViews::isWriteTrigger(const char *context) const
{
    if (!context || sqlite3_strnicmp(context, triggerPrefix, int(std::strlen(triggerPrefix))) != 0)
        return false;
    const char *rest = context + std::strlen(triggerPrefix);
    const size_t length = std::strlen(rest);
    if (length < 3 || rest[length - 2] != '_')
        return false;
    const QByteArray table(rest, qsizetype(length - 2));
    return hidesTable(table.constData()) && std::strchr("iud", rest[length - 1]);
}

bool SqliteCompanyViews::isWriteFunction(const char *function)
{
    return function && sqlite3_stricmp(function, writeFunction) == 0;
}

// Taking the count clears it. allowWrites leaves it alone, so a count that is not taken is added
// to that of the next statement.
int SqliteCompanyViews::takeRowsWritten()
{
    const int rows = m_rowsWritten;
    m_rowsWritten = 0;
    return rows;
}

void SqliteCompanyViews::writeRow(sqlite3_context *context, int count, sqlite3_value **values)
{
    static_cast<SqliteCompanyViews *>(sqlite3_user_data(context))->write(context, count, values);
}

// sv_escribe_fila(table, operation, values...): the old values (update,
// delete) and then the new ones (insert, update) of one row of a view.
void SqliteCompanyViews::write(sqlite3_context *context, int count, sqlite3_value **values)
{
    if (!m_writesAllowed) {
        sqlite3_result_error(context, "La sentencia no puede escribir", -1);
        return;
    }
    const int index = count >= 2 ? sqlite3_value_int(values[0]) : -1;
    const int op = count >= 2 ? sqlite3_value_int(values[1]) : -1;
    // For a table of 3 columns an insert or a delete must bring 2 + 3 arguments and an update 2 +
    // 6. Checking this first keeps the indexing of values below within bounds.
    if (index < 0 || index >= int(m_tables.size()) || op < 0 || op >= OperationCount ||
        count - 2 != m_tables[size_t(index)]->columnCount * (op == Update ? 2 : 1)) {
        sqlite3_result_error(context, "Llamada no válida a la escritura de una vista", -1);
        return;
    }
    Table &table = *m_tables[size_t(index)];
    sqlite3_stmt *statement = table.statements[op];
    sqlite3_reset(statement);
    // A reset alone keeps the bindings, so values of the previous row are cleared explicitly.
    sqlite3_clear_bindings(statement);
    // Stepping a statement may prepare it again after a schema change, and the authorizer is then
    // consulted. The flag covers the search as well as the write, and every way out from here has
    // to lower it.
    m_writingTable = true;
    if (table.locate && op != Insert) {
        // Without a key: the row first, after the last one, else from the
        // start; a row that is gone (an earlier change of this statement
        // changed its values) is nothing to write.
        sqlite3_int64 rowid = 0;
        // With equal rows at rowids 3 and 7, the first call finds 3 and the second, looking past
        // 3, finds 7. If the next row lies at 2, nothing follows 7 and the second search finds it
        // from the start.
        int found = locateRow(table.locate, table.columnCount, values + 2, table.lastRowid, rowid);
        if (found == 0 && table.lastRowid != beforeEveryRow)
            found = locateRow(table.locate, table.columnCount, values + 2, beforeEveryRow, rowid);
        if (found <= 0) {
            m_writingTable = false;
            if (found < 0) {
                sqlite3_result_error(context, sqlite3_errmsg(m_handle), -1);
                // Setting the message resets the code to a generic error, so the extended code has
                // to be set after it.
                sqlite3_result_error_code(context, sqlite3_extended_errcode(m_handle));
            } else {
                sqlite3_result_null(context);
            }
            return;
        }
        table.lastRowid = rowid;
        sqlite3_bind_int64(statement, op == Update ? 2 * table.columnCount + 1 : 1, rowid);
    }
    // Argument i goes to parameter i - 1: for an update of 3 columns, arguments 2 to 4 are the old
    // values (?1 to ?3) and 5 to 7 the new ones (?4 to ?6). Without a key the old values have
    // already served to locate the row and are skipped; in a delete, the first would overwrite the
    // rowid in ?1.
    for (int i = 2; i < count; ++i)
        if (!table.locate || op == Insert || i >= 2 + table.columnCount)
            sqlite3_bind_value(statement, i - 1, values[i]);
    const int result = sqlite3_step(statement);
    m_writingTable = false;
    if (result == SQLITE_DONE) {
        // Read straight after the step, while it still refers to this statement. A keyed update or
        // delete whose row is gone adds 0.
        m_rowsWritten += sqlite3_changes(m_handle);
        sqlite3_reset(statement);
        sqlite3_result_null(context);
        return;
    }
    // Message and code are copied before the reset, since later calls on the connection may
    // replace them. Handing them on makes the client's statement fail with the table's own error.
    const QByteArray message(sqlite3_errmsg(m_handle));
    const int code = sqlite3_extended_errcode(m_handle);
    sqlite3_reset(statement);
    sqlite3_result_error(context, message.constData(), -1);
    sqlite3_result_error_code(context, code);
}

} // namespace appserver
