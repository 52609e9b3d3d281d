/*
 * Keeps rows fetched through a remote server in a local record store, logs the edits made to them,
 * and sends those edits back as a delta. Opening takes its rows from a packet handed over by
 * setData, from an empty store while creating, or from the provider; openFromPacket then rebuilds
 * the row order and the change log from the row states. The functions data and delta do the
 * reverse, writing rows and log entries into a packet. After an apply, reconcile matches errors to
 * log entries by index, so the log must keep its order from delta until reconcile has settled it.
 */
#include "db/ClientDataSet.h"

#include "rtl/Exception.h"

#include <exception>
#include <vector>

namespace db
{

namespace
{

// Record ids mean something only within their own store, so the row is first copied into a new
// record of the packet's store and that new id is appended.
void copyRow(DataPacket &packet, const RecordStore &store, RecordId record, RowState state)
{
    const RecordId copy = packet.store().newRecord();
    packet.store().copyRecordFrom(store, record, copy);
    packet.appendRecord(copy, state);
}

// What becomes of one pending change after an apply.
enum class Outcome { Applied, Pending, Undone, Corrected };

} // namespace

ClientDataSet::ClientDataSet(QObject *parent) : DataSet(parent)
{
    setLogChanges(true);
}

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::setCommandText(const QString &text)
{
    m_commandText = text;
}

QObject *ClientDataSet::remoteServerObject() const
{
    // A cross cast: it finds the QObject side of whatever object implements the server interface,
    // and gives null when there is no server or it is not a QObject.
    return dynamic_cast<QObject *>(m_remoteServer);
}

void ClientDataSet::setRemoteServerObject(QObject *server)
{
    // Null clears the server and is not an error; an object of the wrong type raises one and
    // leaves the previous server in place.
    if (!server) {
        m_remoteServer = nullptr;
        return;
    }
    auto *appServer = dynamic_cast<AppServer *>(server);
    if (!appServer)
        databaseError(QStringLiteral("'%1' no es una conexión con el servidor de aplicaciones")
                          .arg(server->objectName()));
    m_remoteServer = appServer;
}

void ClientDataSet::createDataSet()
{
    if (active())
        databaseError(
            QStringLiteral("No se puede realizar esta operación en un conjunto de datos abierto"));
    // Without definitions the columns come from the fields already present. Fields of other kinds
    // than Data are left out, as they have no stored column of their own here.
    if (fieldDefs().isEmpty()) {
        FieldDefs defs;
        for (Field *field : fields()) {
            if (field->fieldKind() == FieldKind::Data)
                defs.append(field->fieldDef());
        }
        setFieldDefs(defs);
    }
    if (fieldDefs().isEmpty())
        databaseError(QStringLiteral("No se puede crear un conjunto de datos sin campos"));
    // Tells internalOpen to start with an empty store without asking the provider. It is reset on
    // failure too, otherwise the next ordinary open would also skip the provider.
    m_creating = true;
    try {
        open();
    } catch (...) {
        m_creating = false;
        throw;
    }
    m_creating = false;
}

void ClientDataSet::emptyDataSet()
{
    // The order matters: a pending edit is cancelled before the rows it belongs to are removed.
    checkActive();
    cancel();
    emptyRows();
}

// Runs the provider's command without opening the data set. Output values are copied back by name
// into the parameters that already exist; returned ones with no counterpart stay only in the
// result.
ExecuteResult ClientDataSet::execute()
{
    checkProvider();
    ExecuteResult result = m_remoteServer->execute({m_providerName, m_commandText, m_params});
    for (const Param &returned : result.params) {
        Param *own = returned.isOutput() ? m_params.findParam(returned.name()) : nullptr;
        if (own)
            own->setValue(returned.value());
    }
    return result;
}

void ClientDataSet::checkProvider() const
{
    if (!m_remoteServer || m_providerName.isEmpty())
        databaseError(QStringLiteral("Falta el proveedor de datos o el paquete de datos"));
}

void ClientDataSet::internalOpen()
{
    // A packet from setData wins over the other sources. It is moved out and the member reset
    // before use, so it serves one open only, even if reading it fails.
    if (m_pendingPacket) {
        DataPacket packet = std::move(*m_pendingPacket);
        m_pendingPacket.reset();
        openFromPacket(std::move(packet));
        return;
    }
    if (m_creating) {
        initStore();
        return;
    }
    checkProvider();
    DataPacket packet = m_remoteServer->getRecords({m_providerName, m_commandText, m_params});
    for (const Param &returned : packet.params()) {
        Param *param = m_params.findParam(returned.name());
        if (param && returned.isOutput())
            param->setValue(returned.value());
    }
    openFromPacket(std::move(packet));
}

void ClientDataSet::internalClose()
{
    m_pendingPacket.reset();
}

// Turns packet rows into visible order plus log. For the rows A unmodified, B original, B2
// modified, C deleted, the order becomes A, B2 and the log holds a Modify (B2, original B) and a
// Delete at position 2. The record ids remain valid because the packet's store itself is adopted
// at the end.
void ClientDataSet::openFromPacket(DataPacket &&packet)
{
    fieldDefs() = packet.fieldDefs(); // also while refreshing an open data set
    std::vector<RecordId> order;
    order.reserve(size_t(packet.rowCount()));
    ChangeLog &log = mutableChangeLog();
    log.clear();
    // The Original row waiting for the Modified row that must come directly after it;
    // InvalidRecord when none is waiting.
    RecordId original = InvalidRecord;
    for (int row = 0; row < packet.rowCount(); ++row) {
        const RecordId record = packet.recordOf(row);
        const RowState state = packet.rowState(row);
        if (original != InvalidRecord && state != RowState::Modified) {
            order.push_back(original); // an original row without its change
            original = InvalidRecord;
        }
        switch (state) {
        case RowState::Unmodified:
            order.push_back(record);
            break;
        case RowState::Original:
            original = record;
            break;
        case RowState::Inserted:
            order.push_back(record);
            log.append({UpdateKind::Insert, record, InvalidRecord, -1});
            break;
        case RowState::Modified:
            order.push_back(record);
            if (original == InvalidRecord)
                databaseError(QStringLiteral("Paquete de datos no válido: una fila modificada debe "
                                             "seguir a su fila original"));
            log.append({UpdateKind::Modify, record, original, -1});
            original = InvalidRecord;
            break;
        case RowState::Deleted:
            // A deleted row gets no place in the order; the number of rows placed so far is logged
            // as its position.
            log.append({UpdateKind::Delete, record, InvalidRecord, int(order.size())});
            break;
        }
    }
    // An original row at the very end has no following row to flush it in the loop, so it is added
    // here as a plain row.
    if (original != InvalidRecord)
        order.push_back(original);
    adoptStore(std::move(packet.store()), std::move(order));
}

// A full snapshot: visible rows in their order, then the deleted ones, which are found only
// through the log. A modified record yields two rows, original first, as openFromPacket requires.
// A closed data set gives the columns and no rows.
DataPacket ClientDataSet::data() const
{
    DataPacket packet(fieldDefs());
    if (!active())
        return packet;
    const ChangeLog &log = changeLog();
    for (RecordId record : recordOrder()) {
        switch (log.statusOf(record)) {
        case UpdateStatus::Unmodified:
            copyRow(packet, recordStore(), record, RowState::Unmodified);
            break;
        case UpdateStatus::Inserted:
            copyRow(packet, recordStore(), record, RowState::Inserted);
            break;
        case UpdateStatus::Modified:
            copyRow(packet, recordStore(), log.originalOf(record), RowState::Original);
            copyRow(packet, recordStore(), record, RowState::Modified);
            break;
        case UpdateStatus::Deleted:
            break;
        }
    }
    for (const Change &change : log) {
        if (change.kind == UpdateKind::Delete)
            copyRow(packet, recordStore(), change.record, RowState::Deleted);
    }
    return packet;
}

// Only the logged changes, in log order. A Modify takes two rows, so row and change numbers
// differ: with a Modify and then an Insert, the Insert is change 1 but starts at row 2.
DataPacket ClientDataSet::delta() const
{
    DataPacket packet(fieldDefs());
    for (const Change &change : changeLog())
        appendChange(packet, change);
    return packet;
}

void ClientDataSet::appendChange(DataPacket &packet, const Change &change) const
{
    switch (change.kind) {
    case UpdateKind::Insert:
        copyRow(packet, recordStore(), change.record, RowState::Inserted);
        break;
    case UpdateKind::Modify:
        copyRow(packet, recordStore(), change.original, RowState::Original);
        copyRow(packet, recordStore(), change.record, RowState::Modified);
        break;
    case UpdateKind::Delete:
        copyRow(packet, recordStore(), change.record, RowState::Deleted);
        break;
    }
}

void ClientDataSet::setData(const DataPacket &packet)
{
    setData(DataPacket(packet));
}

void ClientDataSet::setData(DataPacket &&packet)
{
    // Closing must come first, because internalClose discards any pending packet.
    close();
    m_pendingPacket = std::move(packet);
    try {
        open();
    } catch (...) {
        // If opening failed before internalOpen took the packet, a later open would otherwise
        // still load it.
        m_pendingPacket.reset();
        throw;
    }
}

void ClientDataSet::loadFromFile(const QString &path)
{
    setData(DataPacket::loadFromFile(path));
}

void ClientDataSet::saveToFile(const QString &path) const
{
    data().saveToFile(path);
}

// Sends the pending changes and returns the server's error count, which can differ from the number
// of changes still pending once the handler has made its choices. With nothing to send, neither
// the provider check nor the events run.
int ClientDataSet::applyUpdates(int maxErrors)
{
    checkBrowseMode();
    if (changeCount() == 0)
        return 0;
    checkProvider();
    // Runs before the delta is built, so changes the handler makes to the data are sent too.
    if (beforeApplyUpdates)
        beforeApplyUpdates(*this);
    const DataPacket changes = delta();
    const ApplyResult result = m_remoteServer->applyUpdates(m_providerName, changes, maxErrors);
    reconcile(result);
    if (afterApplyUpdates)
        afterApplyUpdates(*this);
    return result.errorCount;
}

// Works in two passes: first an outcome is decided for each change while the log stays untouched,
// then the outcomes are carried out. Changes without an error count as applied, unless the server
// rolled back, in which case they start as pending.
void ClientDataSet::reconcile(const ApplyResult &result)
{
    const int count = changeCount();
    std::vector<Outcome> outcomes(size_t(count),
                                  result.rolledBack ? Outcome::Pending : Outcome::Applied);
    std::vector<QList<rtl::Variant>> corrections;
    corrections.resize(size_t(count));
    bool aborted = false;
    std::exception_ptr raised;
    for (const ApplyError &error : result.errors) {
        // An index outside the log matches no change here and is ignored.
        if (error.changeIndex < 0 || error.changeIndex >= count)
            continue;
        Outcome &outcome = outcomes[size_t(error.changeIndex)];
        outcome = Outcome::Pending;
        if (aborted || !onReconcileError)
            continue;
        const Change change = changeLog().at(error.changeIndex);
        DataPacket packet(fieldDefs());
        // A row marked Deleted would not be visible in the handler's data set, so the record is
        // shown as a plain row.
        if (change.kind == UpdateKind::Delete)
            copyRow(packet, recordStore(), change.record, RowState::Unmodified);
        else
            appendChange(packet, change);
        // The handler works on a temporary data set holding just the failed change, so its edits
        // reach this one only through the Correct action.
        ClientDataSet failed;
        failed.setObjectName(objectName());
        failed.setData(std::move(packet));
        ReconcileError reconcileError(error.message, error.errorCode, error.kind);
        ReconcileAction action = ReconcileAction::Skip;
        try {
            onReconcileError(failed, reconcileError, error.kind, action);
        } catch (...) {
            // Settle what the server did before the error goes on: applied
            // changes must not stay pending to be applied twice.
            raised = std::current_exception();
            aborted = true;
            continue;
        }
        switch (action) {
        case ReconcileAction::Skip:
            break;
        case ReconcileAction::Abort:
            aborted = true;
            break;
        case ReconcileAction::Merge:
            outcome = Outcome::Applied;
            break;
        case ReconcileAction::Correct:
            // A delete has no values to correct, and a handler that closed the data set left none
            // to read; both stay pending.
            if (change.kind == UpdateKind::Delete || !failed.active())
                break;
            outcome = Outcome::Corrected;
            for (int c = 0; c < fieldDefs().size(); ++c)
                corrections[size_t(error.changeIndex)].append(
                    failed.recordValue(failed.activeRecord(), failed.field(c)));
            break;
        case ReconcileAction::Cancel:
        case ReconcileAction::Refresh:
            outcome = Outcome::Undone;
            break;
        }
    }

    const Bookmark current = bookmark();
    const int position = currentIndex();
    // Goes from the last change to the first, so that an entry leaving the log cannot shift the
    // indexes still to be handled.
    for (int i = count - 1; i >= 0; --i) {
        switch (outcomes[size_t(i)]) {
        case Outcome::Applied:
            acceptChange(i);
            break;
        case Outcome::Pending:
            break;
        case Outcome::Undone:
            undoChange(i);
            break;
        case Outcome::Corrected: {
            // The new values go straight into the changed record without a new log entry; the
            // existing entry stays pending and carries them in the next delta.
            const RecordId record = changeLog().at(i).record;
            const QList<rtl::Variant> &values = corrections[size_t(i)];
            for (int c = 0; c < values.size(); ++c)
                store().setValue(record, c, values[c]);
            break;
        }
        }
    }
    reposition(current == InvalidBookmark ? InvalidRecord : RecordId(current), position);
    // Raised only now, when the log agrees with the server; applyUpdates then skips its after
    // event.
    if (raised)
        std::rethrow_exception(raised);
}

} // namespace db
