/*
 * Runs an SQL statement on a connection and holds its rows as an editable data set. Opening
 * prepares the statement if needed, binds the parameters, executes, and copies the rows into the
 * store before the cursor is finished. The packet fetch takes the same steps but hands rows to a
 * callback instead of storing them. Edits are written to the update table at once or, with cached
 * updates, wait in the change log for applyUpdates. The prepared statement outlives closing and is
 * released when the text or the connection changes.
 */
#include "db/Query.h"

#include "DataSetChanges.h"
#include "PreparedStatement.h"
#include "ResultColumns.h"
#include "ResultRows.h"
#include "SqlText.h"
#include "SqlValues.h"
#include "SqliteExtensions.h"
#include "UpdateWriter.h"

#include "db/Connection.h"
#include "db/DataPacket.h"
#include "db/TextLines.h"

#include <QSqlQuery>

namespace db
{

namespace
{

const QString kNotEditable = QStringLiteral("No hay una tabla en la cual escribir los cambios");

} // namespace

Query::Query(QObject *parent) : DataSet(parent) {}

Query::~Query()
{
    releaseStatement();
}

// --- connection and statement

QObject *Query::connectionObject() const
{
    return m_connection;
}

void Query::setConnectionObject(QObject *connection)
{
    auto *typed = qobject_cast<Connection *>(connection);
    if (connection && !typed)
        databaseError(
            QStringLiteral("%1 no es una conexión de base de datos").arg(connection->objectName()));
    setConnection(typed);
}

void Query::setConnection(Connection *connection)
{
    if (connection == m_connection)
        return;
    // Rows and statement belong to the old connection and go while it is still set. The cached
    // table columns were read from its database, so they go too.
    close();
    releaseStatement();
    m_tables.clear();
    // Drops both handlers below from the old connection, whose closing would otherwise close this
    // query after it has moved on.
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    m_connection = connection;
    if (m_connection) {
        // The statement must go before the connection's QtSql handle does.
        connect(m_connection, &Connection::closing, this, [this] {
            close();
            releaseStatement();
        });
        // This signal comes from the QObject destructor, when the Connection part is already gone,
        // so the handler makes no call on the connection.
        connect(m_connection, &QObject::destroyed, this, [this] {
            m_statement.reset();
            m_connection = nullptr;
        });
    }
}

Connection &Query::requireConnection() const
{
    if (!m_connection)
        databaseError(QStringLiteral("No se indicó la conexión"));
    return *m_connection;
}

void Query::setSql(const QStringList &lines)
{
    // Setting the same lines again keeps the open rows, the prepared statement and the parameter
    // values.
    if (lines == m_sql)
        return;
    close();
    releaseStatement();
    m_sql = lines;
    m_params.parseSql(sqlText());
}

void Query::setSqlText(const QString &text)
{
    setSql(textToLines(text));
}

void Query::addSql(const QString &line)
{
    // Each added line passes through setSql, so it closes the data set and parses the parameters
    // again.
    setSql(m_sql + QStringList{line});
}

void Query::clearSql()
{
    setSql({});
}

QString Query::sqlText() const
{
    return linesToText(m_sql);
}

detail::PreparedStatement &Query::preparedStatement()
{
    Connection &connection = requireConnection();
    if (m_sql.isEmpty() || sqlText().trimmed().isEmpty())
        databaseError(QStringLiteral("No hay una sentencia SQL"));
    if (!m_statement)
        m_statement = std::make_unique<detail::PreparedStatement>(connection);
    // Running again with other parameter values finds the same text here and skips the
    // preparation; the caller only binds and executes.
    if (!m_statement->isPrepared() || m_statement->sql() != sqlText())
        m_statement->prepare(sqlText());
    return *m_statement;
}

void Query::releaseStatement()
{
    if (m_statement)
        m_statement->release();
}

void Query::prepare()
{
    preparedStatement();
}

void Query::unprepare()
{
    close();
    releaseStatement();
}

bool Query::prepared() const
{
    return m_statement && m_statement->isPrepared();
}

bool Query::statementIsReadOnly()
{
    // The check looks at the prepared statement, not at its text, so this call prepares it first
    // when necessary.
    return detail::sqliteStatementIsReadOnly(preparedStatement().query());
}

void Query::execSql()
{
    close();
    detail::PreparedStatement &statement = preparedStatement();
    statement.bind(m_params);
    statement.exec();
    // Read before finish() gives up the result that the count belongs to.
    m_rowsAffected = statement.query().numRowsAffected();
    statement.query().finish();
}

// The name may be empty when none is set and none is found in the text; the writing methods refuse
// to go on in that case.
QString Query::updateTableName() const
{
    return m_updateTableName.isEmpty() ? detail::firstTableName(sqlText()) : m_updateTableName;
}

// --- rows

void Query::internalOpen()
{
    detail::PreparedStatement &statement = preparedStatement();
    statement.bind(m_params);
    statement.exec();
    try {
        fetchRows();
    } catch (...) {
        // The cursor is freed on failure as well as on success; the statement stays prepared for
        // the next opening.
        statement.query().finish();
        throw;
    }
    statement.query().finish();
}

// Gives one definition per result column in the same order, so that position i means the same
// column in the definitions, the store and the row reader.
FieldDefs Query::resultFieldDefs(const QList<detail::ResultColumn> &columns) const
{
    // Persistent fields decide the type a column is held in.
    FieldDefs defs;
    defs.reserve(columns.size());
    for (const detail::ResultColumn &column : columns) {
        const Field *persistent = hasPersistentFields() ? findField(column.def.name) : nullptr;
        if (persistent && persistent->fieldKind() == FieldKind::Data) {
            FieldDef def = persistent->fieldDef();
            def.name = persistent->fieldName();
            defs.append(def);
        } else {
            defs.append(column.def);
        }
    }
    return defs;
}

void Query::fetchRows()
{
    QSqlQuery &query = m_statement->query();
    if (!query.isSelect())
        databaseError(QStringLiteral("La sentencia no devuelve filas"));
    const QList<detail::ResultColumn> columns =
        detail::resultColumns(query, requireConnection().driverId());
    const FieldDefs defs = resultFieldDefs(columns);
    setFieldDefs(defs);
    initStore();

    RecordStore &rows = store();
    detail::ResultRows reader(query, defs, columns);
    while (reader.next())
        reader.storeInto(rows, appendStoredRecord());
}

void Query::fetchPackets(qint64 firstBytes, qint64 packetBytes,
                         const std::function<bool(DataPacket &)> &take)
{
    close();
    detail::PreparedStatement &statement = preparedStatement();
    statement.bind(m_params);
    statement.exec();
    // Finishes the cursor on every way out: the end of the rows, a callback that stops, or an
    // exception.
    struct Finish {
        QSqlQuery &query;
        ~Finish() { query.finish(); }
    } finish{statement.query()};
    QSqlQuery &query = statement.query();
    if (!query.isSelect())
        databaseError(QStringLiteral("La sentencia no devuelve filas"));
    const QList<detail::ResultColumn> columns =
        detail::resultColumns(query, requireConnection().driverId());
    DataPacket packet(resultFieldDefs(columns));
    detail::ResultRows reader(query, packet.fieldDefs(), columns);
    // At least 1, so a bound of zero or less gives packets of one row, as each row counts 8 bytes
    // on top of its data.
    qint64 bound = std::max<qint64>(1, firstBytes);
    qint64 bytes = 0;
    bool given = false;
    while (reader.next()) {
        const RecordId record = packet.store().newRecord();
        bytes += reader.storeInto(packet.store(), record) + 8;
        packet.appendRecord(record, RowState::Unmodified);
        // A packet is handed over once it reaches the bound, so it can exceed it by part of a row.
        // With a first bound of 100 and rows counted as 60, the first packet has two rows and 120
        // bytes; later ones follow packetBytes.
        if (bytes >= bound) {
            given = true;
            if (!take(packet))
                return;
            // The same packet object is filled again, so the callback must take what it needs
            // before it returns.
            packet.clearRows();
            bytes = 0;
            bound = std::max<qint64>(1, packetBytes);
        }
    }
    // A result without rows still gives one empty packet, which carries the field definitions.
    // When the last row has just filled a packet, nothing more is sent.
    if (!packet.isEmpty() || !given)
        take(packet);
}

void Query::internalClose()
{
    if (m_statement && m_statement->isPrepared())
        m_statement->query().finish();
}

// --- editing

void Query::setCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    if (!cached && changeCount() > 0)
        databaseError(
            QStringLiteral("No se pueden desactivar los cambios en caché con cambios pendientes"));
    m_cachedUpdates = cached;
    setLogChanges(cached);
}

void Query::internalPost()
{
    // The write comes before the base class posts, so when the database refuses it the exception
    // leaves the record unposted. internalDelete keeps the same order.
    if (!m_cachedUpdates)
        writeCurrentChange(state() == DataSetState::Insert ? UpdateKind::Insert
                                                           : UpdateKind::Modify);
    DataSet::internalPost();
}

void Query::internalDelete()
{
    if (!m_cachedUpdates)
        writeCurrentChange(UpdateKind::Delete);
    DataSet::internalDelete();
}

// Writes the record being posted or deleted to the update table at once.
void Query::writeCurrentChange(UpdateKind kind)
{
    // Posting an edit that changed nothing sends no statement.
    if (kind == UpdateKind::Modify && !modified())
        return;
    Connection &connection = requireConnection();
    const QString table = updateTableName();
    if (table.isEmpty())
        databaseError(kNotEditable);
    const detail::ChangeColumns columns(*this, columnsOf(table));
    const RecordId current = kind == UpdateKind::Delete ? InvalidRecord : activeRecord();
    const RecordId original = kind == UpdateKind::Insert ? InvalidRecord : originalRecord();
    detail::UpdateWriter writer(connection, table, detail::WhereColumns::Key);
    // Values the database generated, by column, are put into the current record so that the row
    // shows what was stored.
    const QHash<int, QVariant> generated = writer.write(columns.rowChange(kind, current, original));
    columns.storeGenerated(store(), current, generated);
}

const detail::TableColumns &Query::columnsOf(const QString &table)
{
    // The key is in upper case, so "orders" and "ORDERS" share one entry. The returned reference
    // points into the hash and must not be kept across a later insertion.
    auto it = m_tables.constFind(table.toUpper());
    if (it == m_tables.constEnd())
        it = m_tables.insert(table.toUpper(), detail::tableColumns(requireConnection(), table));
    return *it;
}

int Query::applyUpdates(int maxErrors)
{
    checkActive();
    checkBrowseMode();
    m_updateErrors.clear();
    if (changeCount() == 0)
        return 0;
    Connection &connection = requireConnection();
    const QString table = updateTableName();
    if (table.isEmpty())
        databaseError(kNotEditable);
    const detail::ChangeColumns columns(*this, columnsOf(table));
    detail::UpdateWriter writer(connection, table, detail::WhereColumns::Key);

    struct Written {
        int index;
        QHash<int, QVariant> generated;
    };
    // Successful writes are only noted here. Store and change log stay untouched until the batch
    // is known to be kept, so a rollback leaves every change pending.
    std::vector<Written> written;
    detail::ApplyScope scope(connection);
    const ChangeLog &log = changeLog();
    for (int i = 0; i < log.count(); ++i) {
        const Change change = log.at(i);
        const RecordId current = change.kind == UpdateKind::Delete ? InvalidRecord : change.record;
        // In a deletion the logged record is itself the old version; an insertion has none.
        const RecordId original = change.kind == UpdateKind::Modify   ? change.original
                                  : change.kind == UpdateKind::Delete ? change.record
                                                                      : InvalidRecord;
        QHash<int, QVariant> generated;
        const QString error = scope.attempt(
            [&] { generated = writer.write(columns.rowChange(change.kind, current, original)); });
        if (!error.isEmpty()) {
            m_updateErrors.append(error);
            if (maxErrors >= 0 && m_updateErrors.size() > maxErrors)
                break;
        } else {
            written.push_back({i, std::move(generated)});
        }
    }
    // With maxErrors 0 the first error gives up the batch and 1 is returned; a negative value
    // keeps whatever succeeded.
    const bool keep = maxErrors < 0 || m_updateErrors.size() <= maxErrors;
    scope.finish(keep);
    if (!keep)
        return int(m_updateErrors.size());

    // What was written leaves the change log; the failed changes stay pending.
    ChangeLog &pending = mutableChangeLog();
    // Goes from the highest index down, because a removal shifts the entries after it. With 0 and
    // 2 written, removing 0 first would move entry 2 to 1.
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        const Change change = pending.at(it->index);
        if (change.kind == UpdateKind::Insert)
            columns.storeGenerated(store(), change.record, it->generated);
        else if (change.kind == UpdateKind::Modify)
            store().releaseRecord(change.original);
        else
            store().releaseRecord(change.record);
        pending.removeAt(it->index);
    }
    dataEvent(DataEvent::DataSetChange);
    return int(m_updateErrors.size());
}

void Query::commitUpdates()
{
    // Changes that applyUpdates wrote have already left the log, so this merges those still
    // pending.
    mergeChangeLog();
}

} // namespace db
