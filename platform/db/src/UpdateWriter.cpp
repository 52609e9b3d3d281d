/*
 * Turns one row change into an INSERT, UPDATE or DELETE for a single table and runs it as a
 * prepared statement kept by its SQL text. write() checks the column names, because names are
 * pasted into the text, while values go through "?" placeholders bound in the order they were
 * collected. An update or delete that reports zero rows, or several, raises an error after it has
 * run. ApplyScope is what undoes such a step: each change runs between begin() and release() or
 * rollbackStep(), and finish() settles the whole apply once.
 */
#include "UpdateWriter.h"

#include "PreparedStatement.h"

#include "db/Connection.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlIndex>
#include <QSqlRecord>

namespace db::detail
{

namespace
{

// Two names, so that undoing one change cannot reach back to the start of the apply. The step name
// can be reused because each step releases it before the next begins.
const QString kSavepoint = QStringLiteral("lurien_apply_row");
const QString kOuterSavepoint = QStringLiteral("lurien_apply");

bool isLongValue(FieldType type)
{
    return isBlobType(type);
}

// The columns that locate the row, by the writer's rule.
QList<int> whereColumns(const RowChange &change, WhereColumns where)
{
    // The lists hold indexes into change.columns. With ID (key), NAME (changed) and NOTE
    // (unchanged), all InWhere and none a blob, Key gives 0, Changed gives 0 and 1, and All gives
    // 0, 1 and 2.
    QList<int> keys, all, changed;
    for (int i = 0; i < change.columns.size(); ++i) {
        const ColumnChange &column = change.columns.at(i);
        if (column.flags.testFlag(ProviderFlag::InKey))
            keys.append(i);
        if (column.flags.testFlag(ProviderFlag::InWhere) && !isLongValue(column.type)) {
            all.append(i);
            // Key columns stay out of this list so that keys + changed names none of them twice.
            if (column.changed && !column.flags.testFlag(ProviderFlag::InKey))
                changed.append(i);
        }
    }
    switch (where) {
    case WhereColumns::Key:
        // Without key flags the row is matched on its InWhere values; if that list is empty too,
        // updateOrDelete() refuses the change.
        return keys.isEmpty() ? all : keys;
    case WhereColumns::Changed:
        return (keys.isEmpty() ? all : keys) + changed;
    case WhereColumns::All:
        break;
    }
    return all;
}

} // namespace

bool isPlainIdentifier(const QString &name, bool allowSchema)
{
    // Both patterns are built once, on the first call. A dotted name passes only with allowSchema,
    // which is meant for tables; column names are checked without it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression qualified(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return (allowSchema ? qualified : plain).match(name).hasMatch();
}

TableColumns tableColumns(Connection &connection, const QString &table)
{
    if (!isPlainIdentifier(table, true))
        throw rtl::DatabaseError(QStringLiteral("Nombre de tabla no válido '%1'").arg(table));
    const QSqlDatabase database = connection.database();
    // PostgreSQL folds unquoted names to lower case; its catalog knows them so.
    const QString catalogName =
        connection.driverId() == QLatin1String("PG") ? table.toLower() : table;
    TableColumns columns;
    const QSqlRecord record = database.record(catalogName);
    for (int i = 0; i < record.count(); ++i)
        columns.names.append(record.fieldName(i).toUpper());
    // QSqlDatabase::record() gives an empty record for a table it does not find, so having no
    // fields stands for a missing table. A missing primary key is no error and leaves that list
    // empty.
    if (columns.names.isEmpty())
        throw rtl::DatabaseError(QStringLiteral("No se encontró la tabla '%1'").arg(table));
    const QSqlIndex index = database.primaryIndex(catalogName);
    for (int i = 0; i < index.count(); ++i)
        columns.primaryKey.append(index.fieldName(i).toUpper());
    return columns;
}

UpdateWriter::UpdateWriter(Connection &connection, const QString &table, WhereColumns where)
    : m_connection(connection), m_table(table), m_where(where)
{
    // The name is checked once here because every statement of this writer pastes m_table into its
    // text.
    if (!isPlainIdentifier(table, true))
        throw rtl::DatabaseError(QStringLiteral("Nombre de tabla no válido '%1'").arg(table));
}

UpdateWriter::~UpdateWriter() = default;

PreparedStatement &UpdateWriter::statement(const QString &sql)
{
    // operator[] adds a null pointer for a text not seen before, and that triggers the prepare.
    // Rows that touch the same columns give the same text and share one statement.
    auto &slot = m_statements[sql];
    if (!slot) {
        slot = std::make_shared<PreparedStatement>(m_connection);
        slot->prepare(sql);
    }
    return *slot;
}

QHash<int, QVariant> UpdateWriter::write(const RowChange &change)
{
    // All names are checked before any SQL runs, including those of columns the statement will not
    // use.
    for (const ColumnChange &column : change.columns) {
        if (!isPlainIdentifier(column.name))
            throw rtl::DatabaseError(
                QStringLiteral("Nombre de columna no válido '%1'").arg(column.name));
    }
    if (change.kind == UpdateKind::Insert)
        return insert(change);
    updateOrDelete(change);
    return {};
}

QHash<int, QVariant> UpdateWriter::insert(const RowChange &change)
{
    QStringList names, returning;
    QList<int> bound, generated;
    for (int i = 0; i < change.columns.size(); ++i) {
        const ColumnChange &column = change.columns.at(i);
        if (column.generated) {
            returning.append(column.name);
            // Kept in step with `returning`: result column i belongs to the change's column
            // generated.at(i).
            generated.append(i);
        } else if (column.flags.testFlag(ProviderFlag::InUpdate) && !column.newValue.isNull()) {
            // Columns left null are left out, so that the table's defaults apply.
            names.append(column.name);
            // For a generated ID, a NAME with a value and a null NOTE, the text is "INSERT INTO T
            // (NAME) VALUES (?) RETURNING ID" and `bound` holds 1.
            bound.append(i);
        }
    }
    QString sql = QStringLiteral("INSERT INTO %1").arg(m_table);
    // An empty column list is not valid SQL on SQLite or PostgreSQL, so a row without values needs
    // this form.
    if (names.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (%1) VALUES (%2)")
                   .arg(names.join(QLatin1String(", ")),
                        QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", ")));
    if (!returning.isEmpty())
        sql += QStringLiteral(" RETURNING ") + returning.join(QLatin1String(", "));

    PreparedStatement &insert = statement(sql);
    for (int i = 0; i < bound.size(); ++i)
        insert.query().bindValue(i, change.columns.at(bound.at(i)).newValue);
    insert.exec();
    QHash<int, QVariant> values;
    if (!generated.isEmpty() && insert.query().next()) {
        for (int i = 0; i < generated.size(); ++i)
            values.insert(generated.at(i), insert.query().value(i));
    }
    // Ends the result set, so that the cached statement holds no open cursor until its next use.
    insert.query().finish();
    return values;
}

void UpdateWriter::updateOrDelete(const RowChange &change)
{
    // `values` takes the SET values first and the WHERE values after them, as the placeholders
    // stand in the text. Renaming row 7 to 'b' gives "UPDATE T SET NAME = ? WHERE ID = ?" with 'b'
    // and 7.
    QStringList assignments;
    QList<QVariant> values;
    if (change.kind == UpdateKind::Modify) {
        for (const ColumnChange &column : change.columns) {
            if (column.changed && column.flags.testFlag(ProviderFlag::InUpdate) &&
                !column.generated) {
                assignments.append(column.name + QStringLiteral(" = ?"));
                values.append(column.newValue);
            }
        }
        if (assignments.isEmpty())
            return; // nothing this table holds was changed
    }
    const QList<int> where = whereColumns(change, m_where);
    if (where.isEmpty())
        throw rtl::DatabaseError(
            QStringLiteral("No hay columnas con las cuales ubicar el registro de %1").arg(m_table));
    QStringList conditions;
    for (int index : where) {
        const ColumnChange &column = change.columns.at(index);
        // "= NULL" is never true in SQL, so a null old value needs IS NULL and binds nothing.
        if (column.oldValue.isNull()) {
            conditions.append(column.name + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(column.name + QStringLiteral(" = ?"));
            values.append(column.oldValue);
        }
    }
    const QString sql = (change.kind == UpdateKind::Delete
                             ? QStringLiteral("DELETE FROM %1").arg(m_table)
                             : QStringLiteral("UPDATE %1 SET %2")
                                   .arg(m_table, assignments.join(QLatin1String(", ")))) +
                        QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));

    PreparedStatement &write = statement(sql);
    for (int i = 0; i < values.size(); ++i)
        write.query().bindValue(i, values.at(i));
    write.exec();
    // Must be read before finish(), since an inactive query reports -1.
    const int affected = write.query().numRowsAffected();
    write.query().finish();
    // Either the row is gone or one of the compared columns no longer holds its old value.
    if (affected == 0)
        throw rtl::DatabaseError(
            QStringLiteral("No se encontró el registro o lo cambió otro usuario"));
    // The rows are already written at this point; the exception makes ApplyScope::attempt() roll
    // them back.
    if (affected > 1)
        throw rtl::DatabaseError(
            QStringLiteral("La actualización afecta %1 registros").arg(affected));
}

ApplyScope::ApplyScope(Connection &connection) : m_connection(connection)
{
    if (!m_connection.inTransaction()) {
        m_connection.startTransaction();
        m_ownsTransaction = true;
    } else {
        m_connection.execSql(QStringLiteral("SAVEPOINT ") + kOuterSavepoint);
    }
}

ApplyScope::~ApplyScope()
{
    if (m_finished || !m_connection.isConnected())
        return;
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed
    // here.
    try {
        finish(false);
    } catch (const rtl::Exception &) {
    }
}

void ApplyScope::begin()
{
    m_connection.execSql(QStringLiteral("SAVEPOINT ") + kSavepoint);
}

void ApplyScope::release()
{
    m_connection.execSql(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
}

void ApplyScope::rollbackStep()
{
    // ROLLBACK TO undoes the work but keeps the savepoint itself, so it still has to be released.
    m_connection.execSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
    release();
}

void ApplyScope::finish(bool keep)
{
    // Set before any SQL runs, so that the destructor does not settle the scope again when a
    // statement below throws.
    m_finished = true;
    if (m_ownsTransaction) {
        if (keep)
            m_connection.commit();
        else
            m_connection.rollback();
        return;
    }
    // With `keep`, the release alone merges the changes into the caller's transaction, which can
    // still undo them.
    if (!keep)
        m_connection.execSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kOuterSavepoint);
    m_connection.execSql(QStringLiteral("RELEASE SAVEPOINT ") + kOuterSavepoint);
}

} // namespace db::detail
