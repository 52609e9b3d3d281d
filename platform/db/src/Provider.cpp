/*
 * Serves the rows of a query as data packets and writes a client's changes back to a table.
 * Reading and executing share one path: the query's statement and parameters are saved, the query
 * is closed, the request's text and values go in, and the saved ones return on leaving, also after
 * an exception. The two reading calls add a read-only guard that lives as long as the fetch.
 * Applying updates leaves the statement alone: it takes connection, table and field flags from the
 * query and sends the changes one by one through a single writer and apply scope.
 */
#include "db/Provider.h"

#include "DataSetChanges.h"
#include "ReadOnlyFetch.h"
#include "UpdateWriter.h"

#include "db/ClientDataSet.h"
#include "db/Connection.h"

namespace db
{

namespace
{

// Puts the query's own statement and parameters back after a request, so
// that no client's text or values stay for the next one.
class StatementRestorer
{
public:
    explicit StatementRestorer(Query &query)
        : m_query(query), m_sql(query.sql()), m_params(query.params())
    {
    }
    ~StatementRestorer()
    {
        // Destructors are noexcept by default, so an rtl::Exception that left this one would end
        // the program.
        try {
            m_query.close();
            // The text goes first: setSql parses the parameters anew when the lines differ, which
            // would overwrite values restored before it.
            m_query.setSql(m_sql);
            m_query.params() = m_params;
        } catch (const rtl::Exception &) {
        }
    }

private:
    Query &m_query;
    QStringList m_sql;
    Params m_params;
};

detail::WhereColumns whereColumnsOf(Provider::UpdateMode mode)
{
    switch (mode) {
    case Provider::UpdateMode::WhereAll:
        return detail::WhereColumns::All;
    case Provider::UpdateMode::WhereChanged:
        return detail::WhereColumns::Changed;
    case Provider::UpdateMode::WhereKeyOnly:
        break;
    }
    // WhereKeyOnly leaves the switch to arrive here, so the key columns are also the answer for a
    // value outside the enumeration.
    return detail::WhereColumns::Key;
}

// Copies the record whole, so both packets need the same columns in the same order. applyUpdates
// ensures this by building the target from the delta's own definitions with only flags changed.
void copyDeltaRow(DataPacket &to, const DataPacket &from, int row, RowState state)
{
    const RecordId record = to.store().newRecord();
    to.store().copyRecordFrom(from.store(), from.recordOf(row), record);
    to.appendRecord(record, state);
}

} // namespace

Provider::Provider(QObject *parent) : QObject(parent) {}

Provider::~Provider() = default;

QObject *Provider::dataSetObject() const
{
    return m_query.data();
}

void Provider::setDataSetObject(QObject *object)
{
    // A null object clears the query. An object of another class throws before the assignment, so
    // the earlier query stays.
    auto *query = qobject_cast<Query *>(object);
    if (object && !query)
        throw rtl::DatabaseError(
            QStringLiteral("%1: '%2' no es una consulta").arg(objectName(), object->objectName()));
    m_query = query;
}

Query &Provider::requireQuery() const
{
    if (!m_query)
        throw rtl::DatabaseError(
            QStringLiteral("%1: falta el conjunto de datos").arg(objectName()));
    return *m_query;
}

// The text must be set before the values, since a new text brings its own parameter list. A blank
// text keeps the query's own statement and needs no permission.
void Provider::useStatement(const QString &commandText, const Params &params)
{
    Query &query = requireQuery();
    if (!commandText.trimmed().isEmpty()) {
        if (!m_allowCommandText)
            throw rtl::DatabaseError(
                QStringLiteral("%1: el proveedor solo ejecuta su propia sentencia")
                    .arg(objectName()));
        query.setSqlText(commandText);
    }
    // Values come from the client; a type the server's statement declares stays.
    for (const Param &given : params) {
        // A value whose name the statement does not use is skipped without an error.
        Param *param = query.params().findParam(given.name());
        if (!param)
            continue;
        if (param->dataType() == FieldType::Unknown)
            param->setDataType(given.dataType());
        param->setValue(given.value());
    }
}

DataPacket Provider::getRecords(const QString &commandText, const Params &params)
{
    Query &query = requireQuery();
    StatementRestorer restorer(query);
    query.close();
    useStatement(commandText, params);
    // It checks the text the query holds now, so it has to come after useStatement. Being declared
    // after the restorer, it is destroyed first, and its rollback runs before the old statement
    // returns.
    detail::ReadOnlyFetch guard(query);
    query.open();

    FieldDefs defs;
    QList<int> columns;
    for (const Field *field : query.fields()) {
        if (field->fieldKind() != FieldKind::Data)
            continue;
        defs.append(field->fieldDef());
        // Maps each packet column to its column in the query's store. With store columns A, B, C
        // and the fields C, A this gives 2, 0 and the rows are copied value by value; the fields
        // A, B give 0, 1 and whole records can be copied if the types agree.
        columns.append(indexOfFieldDef(query.fieldDefs(), field->fieldName()));
    }
    DataPacket packet(defs);
    packet.store().reserve(int(query.recordOrder().size()));
    const RecordStore &rows = query.recordStore();
    // Usually the packet's columns are the store's first ones: whole records copy.
    bool sameLayout = true;
    for (int c = 0; c < columns.size(); ++c)
        sameLayout = sameLayout && columns.at(c) == c &&
                     rows.columnTypes().at(c) == packet.store().columnTypes().at(c);
    for (const RecordId record : query.recordOrder()) {
        const RecordId copy = packet.store().newRecord();
        if (sameLayout) {
            packet.store().copyRecordFrom(rows, record, copy);
        } else {
            for (int c = 0; c < columns.size(); ++c) {
                if (!rows.isNull(record, columns.at(c)))
                    packet.store().setValue(copy, c, rows.value(record, columns.at(c)));
            }
        }
        packet.appendRecord(copy, RowState::Unmodified);
    }
    return packet;
}

void Provider::streamRecords(const QString &commandText, const Params &params, qint64 firstBytes,
                             qint64 packetBytes, const std::function<bool(DataPacket &)> &take)
{
    Query &query = requireQuery();
    StatementRestorer restorer(query);
    query.close();
    useStatement(commandText, params);
    detail::ReadOnlyFetch guard(query);
    // The callback runs while the guard and the request's statement are still in place; both end
    // when the last packet has been taken.
    query.fetchPackets(firstBytes, packetBytes, take);
}

ExecuteResult Provider::execute(const QString &commandText, const Params &params)
{
    Query &query = requireQuery();
    StatementRestorer restorer(query);
    query.close();
    useStatement(commandText, params);
    query.execSql();
    // The parameters go back as the client sent them; nothing is read from the query's own list.
    return {query.rowsAffected(), params};
}

ApplyResult Provider::applyUpdates(const DataPacket &delta, int maxErrors)
{
    Query &query = requireQuery();
    if (m_readOnly)
        throw rtl::DatabaseError(
            QStringLiteral("%1: el proveedor es de solo lectura").arg(objectName()));
    if (!query.connection())
        throw rtl::DatabaseError(QStringLiteral("%1: no se indicó la conexión").arg(objectName()));
    Connection &connection = *query.connection();
    const QString table = m_updateTableName.isEmpty() ? query.updateTableName() : m_updateTableName;
    if (table.isEmpty())
        throw rtl::DatabaseError(
            QStringLiteral("%1: no hay una tabla en la cual escribir los cambios")
                .arg(objectName()));
    const detail::TableColumns tableColumns = detail::tableColumns(connection, table);

    // What locates and what is generated is the server's knowledge (the
    // query's fields), never what the client's packet claims.
    FieldDefs defs = delta.fieldDefs();
    for (FieldDef &def : defs) {
        const Field *known = query.hasPersistentFields() ? query.findField(def.name) : nullptr;
        def.providerFlags = known ? known->providerFlags() : defaultProviderFlags;
        def.autoGenerate = known ? known->autoGenerateValue() : AutoGenerateValue::None;
        def.readOnly = false;
        def.required = false;
    }

    ApplyResult result;
    detail::UpdateWriter writer(connection, table, whereColumnsOf(m_updateMode));
    detail::ApplyScope scope(connection);
    const QList<DeltaChange> changes = deltaChanges(delta);
    for (int i = 0; i < changes.size(); ++i) {
        const DeltaChange &change = changes.at(i);
        DataPacket one(defs);
        // A modification takes two rows of the delta, the old version just before the new one. For
        // a change at row 5, row 4 is copied as the original and row 5 follows with its own state.
        if (change.kind == UpdateKind::Modify && change.row > 0)
            copyDeltaRow(one, delta, change.row - 1, RowState::Original);
        copyDeltaRow(one, delta, change.row,
                     change.kind == UpdateKind::Delete ? RowState::Unmodified
                                                       : delta.rowState(change.row));
        ClientDataSet deltaSet;
        deltaSet.setObjectName(query.objectName());
        deltaSet.setData(std::move(one));
        // The changed row was added last, after its original if there is one, so this makes it the
        // active record that the handler and the code below work on.
        deltaSet.last();

        const QString error = scope.attempt([&] {
            bool applied = false;
            // A handler that sets applied has dealt with the row itself, and the writer is passed
            // over. It runs inside the attempt, so its failure is handled like a failed write.
            if (beforeUpdateRecord)
                beforeUpdateRecord(*this, query, deltaSet, change.kind, applied);
            if (applied)
                return;
            const detail::ChangeColumns columns(deltaSet, tableColumns);
            const RecordId current =
                change.kind == UpdateKind::Delete ? InvalidRecord : deltaSet.activeRecord();
            const RecordId original =
                change.kind == UpdateKind::Insert ? InvalidRecord : deltaSet.originalRecord();
            writer.write(columns.rowChange(change.kind, current, original));
        });
        if (!error.isEmpty()) {
            // The index counts changes, not delta rows: after a modification in rows 0 and 1, an
            // error in the insertion at row 2 is reported with index 1.
            result.errors.append({i, change.kind, error, 0});
            result.errorCount = int(result.errors.size());
            if (maxErrors >= 0 && result.errorCount > maxErrors)
                break;
        }
    }
    // A negative maxErrors sets no limit, and what succeeded is kept. With 2, the third error ends
    // the loop and gives up the whole batch, including rows written without error.
    result.rolledBack = maxErrors >= 0 && result.errorCount > maxErrors;
    scope.finish(!result.rolledBack);
    return result;
}

} // namespace db
