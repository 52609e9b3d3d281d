/*
 * Implements a data set as records in m_store, a list m_order that gives their sequence and a
 * position m_current within it. Opening lets internalOpen supply the rows, then binds fields to
 * columns, fills calculated fields, compiles the filter and looks for the first visible record.
 * Editing works on a separate record, m_editRecord, which post merges into the rows and cancel
 * drops, and m_changeLog remembers posted changes and deletions so that they can be undone or
 * accepted. Cursor moves first settle a pending edit through checkBrowseMode, and dataEvent passes
 * what happened to the attached sources.
 */
#include "db/DataSet.h"

#include "db/DataSource.h"
#include "db/FilterExpression.h"

#include "rtl/Exception.h"

#include <algorithm>

namespace db
{

namespace
{

// Puts the data set in calculating (or filtering) mode on one record and
// restores the previous mode on every way out.
class RecordOverride
{
public:
    // The initialisers save both old values before the body replaces them. Overrides can therefore
    // nest, as when a filter handler runs while a record is being calculated, and each one puts
    // back what the one outside it had set.
    RecordOverride(DataSetState &state, RecordId &override, DataSetState newState, RecordId record)
        : m_state(state), m_override(override), m_savedState(state), m_savedOverride(override)
    {
        m_state = newState;
        m_override = record;
    }
    ~RecordOverride()
    {
        m_state = m_savedState;
        m_override = m_savedOverride;
    }
    RecordOverride(const RecordOverride &) = delete;
    RecordOverride &operator=(const RecordOverride &) = delete;

private:
    DataSetState &m_state;
    RecordId &m_override;
    DataSetState m_savedState;
    RecordId m_savedOverride;
};

} // namespace

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet()
{
    // The state is changed first, so that sources and fields being detached already find the data
    // set closed.
    m_state = DataSetState::Inactive;
    // The loop runs over a copy, because a source that takes itself off through removeDataSource
    // would otherwise change the list under the iteration.
    const QList<DataSource *> sources = m_dataSources;
    for (DataSource *source : sources)
        source->setDataSet(nullptr);
    const QList<Field *> fields = m_fields;
    m_fields.clear();
    for (Field *field : fields) {
        field->m_dataSet = nullptr;
        // Only fields that bindFields created for this opening are deleted here; persistent ones
        // are merely detached.
        if (!m_persistentFields)
            delete field;
    }
}

// --- opening and closing

void DataSet::open()
{
    if (active())
        return;
    // While the object is still loading, the request is only noted; loaded carries it out once the
    // fields and settings are in place.
    if (isLoading()) {
        m_streamedActive = true;
        return;
    }
    notifyEvent(beforeOpen);
    // The steps build on each other: binding needs the columns that internalOpen supplies, and
    // calculated values must exist before the filter looks for the first visible record, as it may
    // test them. The state becomes Browse before the calculation, so that handlers find an open
    // data set.
    try {
        internalOpen();
        bindFields();
        m_state = DataSetState::Browse;
        calculateAllFields();
        compileFilter();
        m_current = nextVisible(0, 1);
        m_bof = true;
        m_eof = m_current < 0;
    } catch (...) {
        m_state = DataSetState::Inactive;
        resetRows();
        unbindFields();
        // A second failure while closing is swallowed, so that the caller gets the error that made
        // the opening fail.
        try {
            internalClose();
        } catch (...) {
        }
        throw;
    }
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
    notifyEvent(afterOpen);
    if (!isEmpty())
        doAfterScroll();
}

void DataSet::close()
{
    if (!active()) {
        m_streamedActive = false;
        return;
    }
    notifyEvent(beforeClose);
    // Closing drops an unposted edit; it does not post it. A caller who wants to keep it must post
    // first.
    discardEditBuffer();
    internalClose();
    m_state = DataSetState::Inactive;
    resetRows();
    unbindFields();
    dataEvent(DataEvent::UpdateState);
    notifyEvent(afterClose);
}

void DataSet::setActive(bool active)
{
    if (isLoading()) {
        m_streamedActive = active;
        return;
    }
    if (active)
        open();
    else
        close();
}

void DataSet::loaded()
{
    if (m_streamedActive) {
        // Cleared before opening, so that a failed open does not leave the request standing for a
        // later call.
        m_streamedActive = false;
        open();
    }
}

void DataSet::checkActive() const
{
    if (!active())
        databaseError(
            QStringLiteral("No se puede realizar esta operación en un conjunto de datos cerrado"));
}

// Brings the data set to Browse before an operation that moves or rebuilds the rows. It may post,
// and so run handlers, throw, or change m_current and m_order; callers should read positions only
// afterwards.
void DataSet::checkBrowseMode()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Sources get the chance to hand in values still held in controls before m_modified is tested;
    // asked later, such a value would be lost with the cancel. A new record in which nothing was
    // entered is cancelled, not posted.
    dataEvent(DataEvent::UpdateRecord);
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::refresh()
{
    checkBrowseMode();
    notifyEvent(beforeRefresh);
    internalRefresh();
    dataEvent(DataEvent::DataSetChange);
    notifyEvent(afterRefresh);
}

void DataSet::internalRefresh()
{
    // Reloading clears the change log along with the rows, so pending changes would vanish without
    // a trace.
    if (!m_changeLog.isEmpty())
        databaseError(QStringLiteral("Debe aplicar los cambios antes de refrescar los datos"));
    // The place is remembered as an index because the record ids do not survive resetRows. With
    // current index 7 and only five rows after the reload, the search starts at index 4, goes
    // forward and then back.
    const int position = m_current;
    internalClose();
    resetRows();
    try {
        internalOpen();
        bindFields();
        calculateAllFields();
        compileFilter();
    } catch (...) {
        // The old rows are gone by now, so a failed reload leaves the data set closed instead of
        // open without data.
        m_state = DataSetState::Inactive;
        resetRows();
        unbindFields();
        dataEvent(DataEvent::UpdateState);
        throw;
    }
    const int last = int(m_order.size()) - 1;
    m_current = nextVisible(std::min(std::max(position, 0), last), 1);
    if (m_current < 0)
        m_current = nextVisible(last, -1);
    m_bof = m_current < 0;
    m_eof = m_current < 0;
}

// --- fields

void DataSet::setFieldDefs(const FieldDefs &defs)
{
    if (active())
        databaseError(
            QStringLiteral("No se puede realizar esta operación en un conjunto de datos abierto"));
    m_fieldDefs = defs;
}

// Names are compared without regard to case. With duplicate names the first field in the list
// wins, and an unknown name gives nullptr, where fieldByName throws.
Field *DataSet::findField(const QString &name) const
{
    for (Field *field : m_fields) {
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

Field *DataSet::fieldByName(const QString &name) const
{
    Field *field = findField(name);
    if (!field)
        databaseError(QStringLiteral("No se encontró el campo '%1'").arg(name));
    return field;
}

// Splits a list such as "ID; NAME" at the semicolons and trims each part. Empty parts are skipped,
// so an empty string gives an empty list, while an unknown name throws.
QList<Field *> DataSet::fieldsByNames(const QString &names) const
{
    QList<Field *> fields;
    for (const QString &name : names.split(u';')) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            fields.append(fieldByName(trimmed));
    }
    return fields;
}

Field *DataSet::addField(const FieldDef &def)
{
    auto *field = new Field(def, this);
    try {
        // The field is deleted again if it cannot be attached, so a failed call leaves no stray
        // object behind.
        field->setDataSet(this);
    } catch (...) {
        delete field;
        throw;
    }
    return field;
}

void DataSet::bindFields()
{
    // Covers an internalOpen that supplied neither columns nor rows: the store then gets its
    // columns from the field definitions.
    if (m_store.columnCount() == 0 && m_order.empty())
        initStore();
    // A store handed over by a subclass must have exactly one column for each definition at this
    // point, because the calculated columns are numbered from there.
    if (m_store.columnCount() != m_fieldDefs.size())
        databaseError(QStringLiteral("Las filas no corresponden a las definiciones de los campos"));
    if (m_fields.isEmpty()) {
        // Without fields of its own the data set creates one for each definition. The flag makes
        // unbindFields delete them on closing instead of keeping them for the next opening.
        m_persistentFields = false;
        for (const FieldDef &def : std::as_const(m_fieldDefs)) {
            auto *field = new Field(def, this);
            field->m_dataSet = this;
            m_fields.append(field);
        }
    }
    QList<FieldType> calculatedTypes;
    m_hasCalculatedFields = false;
    for (Field *field : std::as_const(m_fields)) {
        if (field->fieldKind() == FieldKind::Data) {
            // Existing fields may be fewer than the definitions or stand in another order, so the
            // column is found by name and not by position in the list.
            const int index = indexOfFieldDef(m_fieldDefs, field->fieldName());
            if (index < 0)
                databaseError(
                    QStringLiteral("No se encontró el campo '%1'").arg(field->fieldName()));
            field->m_column = columnOfFieldDef(index);
        } else {
            // Fields that are not of kind Data get columns behind those of the definitions: with
            // five definitions, two calculated fields use columns 5 and 6. The columns themselves
            // are added after the loop, in the same order.
            field->m_column = int(m_fieldDefs.size() + calculatedTypes.size());
            calculatedTypes.append(field->dataType());
            m_hasCalculatedFields = true;
        }
    }
    m_store.addColumns(calculatedTypes);
    initAutoIncCounters();
    dataEvent(DataEvent::LayoutChange);
}

void DataSet::unbindFields()
{
    if (m_persistentFields) {
        // A persistent field outlives the closing but loses its column; recordValue refuses to
        // read it until bindFields assigns one again.
        for (Field *field : std::as_const(m_fields))
            field->m_column = -1;
        return;
    }
    // The list is emptied before the deletions, so that no deleted field can be reached through it
    // in the meantime.
    const QList<Field *> fields = m_fields;
    m_fields.clear();
    for (Field *field : fields) {
        field->m_dataSet = nullptr;
        delete field;
    }
}

void DataSet::initAutoIncCounters()
{
    m_autoIncCounters.assign(size_t(m_store.columnCount()), 0);
    for (Field *field : std::as_const(m_fields)) {
        if (field->autoGenerateValue() != AutoGenerateValue::AutoInc ||
            field->fieldKind() != FieldKind::Data || !isIntegerType(field->dataType()))
            continue;
        // Each counter holds the highest value found in its column, and a new record gets the next
        // one: after 3 and 7 comes 8. Without rows the first value is 1.
        qint64 &counter = m_autoIncCounters[size_t(field->m_column)];
        for (RecordId record : m_order) {
            if (!m_store.isNull(record, field->m_column))
                counter = std::max(counter, m_store.integer(record, field->m_column));
        }
    }
}

// --- cursor

int DataSet::nextVisible(int from, int step) const
{
    // The search includes the starting index itself, so callers pass the neighbour when they want
    // to leave the current record. A start outside the rows gives -1 at once, which is how empty
    // lists are handled.
    for (int i = from; i >= 0 && i < int(m_order.size()); i += step) {
        if (isVisible(m_order[size_t(i)]))
            return i;
    }
    return -1;
}

bool DataSet::isVisible(RecordId record) const
{
    if (!m_filtered)
        return true;
    bool accept = !m_filterExpression || m_filterExpression->matches(record);
    // The handler is asked only about records that the filter text has accepted, so it can narrow
    // the selection but not widen it.
    if (accept && onFilterRecord) {
        auto *self = const_cast<DataSet *>(this);
        // The handler reads fields through activeRecord, so the tested record is put in place for
        // the call. The state is passed unchanged and m_current stays where it is.
        RecordOverride override(self->m_state, self->m_overrideRecord, m_state, record);
        onFilterRecord(*self, accept);
    }
    return accept;
}

void DataSet::first()
{
    checkBrowseMode();
    doBeforeScroll();
    m_current = nextVisible(0, 1);
    m_bof = true;
    m_eof = m_current < 0;
    doAfterScroll();
}

void DataSet::last()
{
    checkBrowseMode();
    doBeforeScroll();
    m_current = nextVisible(int(m_order.size()) - 1, -1);
    m_eof = true;
    m_bof = m_current < 0;
    doAfterScroll();
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

// Returns the number of visible records actually moved, negative when going back. Without a
// possible move it returns 0 and sends no scroll events.
int DataSet::moveBy(int distance)
{
    checkBrowseMode();
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    doBeforeScroll();
    m_bof = false;
    m_eof = false;
    const int step = distance > 0 ? 1 : -1;
    int moved = 0;
    if (!m_filtered && m_current >= 0) {
        // Every record is visible: straight to the place, stopping at an end.
        const int last = int(m_order.size()) - 1;
        // Computed in 64 bits because a very large distance would overflow an int. On index 3 of
        // five rows a distance of 10 wants 13, is held at 4 and returns 1.
        const qint64 wanted = qint64(m_current) + distance;
        const int target = int(std::clamp<qint64>(wanted, 0, last));
        moved = target - m_current;
        m_current = target;
        // The end flag is set only when the move would have gone past the last record; landing
        // exactly on it leaves m_eof false, so a loop that runs until m_eof still handles that
        // record.
        if (wanted > last)
            m_eof = true;
        else if (wanted < 0)
            m_bof = true;
        doAfterScroll();
        return moved;
    }
    while (moved != distance) {
        // With a filter the records in between must be tested one by one. When no further visible
        // record exists, the cursor stays on the last one reached and only the flag changes.
        const int next = m_current < 0 ? -1 : nextVisible(m_current + step, step);
        if (next < 0) {
            (step > 0 ? m_eof : m_bof) = true;
            break;
        }
        m_current = next;
        moved += step;
    }
    doAfterScroll();
    return moved;
}

int DataSet::recNo() const
{
    // Numbers start at 1, so 0 means there is no numbered record. A record being inserted has
    // none, as it is not in m_order yet.
    if (!active() || m_current < 0 || m_state == DataSetState::Insert)
        return 0;
    if (!m_filtered)
        return m_current + 1;
    int number = 0;
    for (int i = 0; i <= m_current; ++i) {
        if (isVisible(m_order[size_t(i)]))
            ++number;
    }
    return number;
}

void DataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    if (!m_filtered) {
        if (recNo >= 1 && recNo <= int(m_order.size()) && recNo - 1 != m_current) {
            doBeforeScroll();
            m_current = recNo - 1;
            m_bof = false;
            m_eof = false;
            doAfterScroll();
        }
        return;
    }
    int number = 0;
    for (int i = 0; i < int(m_order.size()); ++i) {
        // The number goes up only for visible records, because the second condition is not
        // evaluated for the rest. With visible records at indexes 1, 4 and 6, number 2 leads to
        // index 4. A number out of range leaves the cursor alone.
        if (!isVisible(m_order[size_t(i)]) || ++number != recNo)
            continue;
        if (i != m_current) {
            doBeforeScroll();
            m_current = i;
            m_bof = false;
            m_eof = false;
            doAfterScroll();
        }
        return;
    }
}

int DataSet::recordCount() const
{
    checkActive();
    // With a filter each call tests every record, handler included, so the count is best not
    // repeated in a loop.
    if (!m_filtered)
        return int(m_order.size());
    return int(std::count_if(m_order.begin(), m_order.end(),
                             [this](RecordId record) { return isVisible(record); }));
}

bool DataSet::isEmpty() const
{
    if (!active())
        return true;
    // The record being inserted counts even if the data set has no other, although m_order does
    // not contain it.
    if (m_state == DataSetState::Insert)
        return false;
    return nextVisible(0, 1) < 0;
}

void DataSet::doBeforeScroll()
{
    notifyEvent(beforeScroll);
}

void DataSet::doAfterScroll()
{
    dataEvent(DataEvent::DataSetScroll);
    notifyEvent(afterScroll);
}

// --- bookmarks

Bookmark DataSet::bookmark() const
{
    if (!active() || m_current < 0 || m_state == DataSetState::Insert)
        return InvalidBookmark;
    // A bookmark is the id of the record and not its position, so it still finds the record after
    // rows before it have been added or removed.
    return m_order[size_t(m_current)];
}

int DataSet::positionOf(RecordId record) const
{
    const auto it = std::find(m_order.begin(), m_order.end(), record);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    if (!active() || bookmark < 0)
        return false;
    const int position = positionOf(RecordId(bookmark));
    // A record hidden by the filter is refused too, since the cursor must not stand on a record
    // that cannot be seen.
    return position >= 0 && isVisible(RecordId(bookmark));
}

void DataSet::gotoBookmark(Bookmark bookmark)
{
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        databaseError(QStringLiteral("No se encontró el registro"));
    doBeforeScroll();
    m_current = positionOf(RecordId(bookmark));
    m_bof = false;
    m_eof = false;
    doAfterScroll();
}

int DataSet::compareBookmarks(Bookmark a, Bookmark b) const
{
    if (a == b)
        return 0;
    // Bookmarks compare by their place in the rows and not by their ids. One that is not found
    // counts as -1 and sorts before every record, and two different missing ones compare as equal.
    const int positionA = a < 0 ? -1 : positionOf(RecordId(a));
    const int positionB = b < 0 ? -1 : positionOf(RecordId(b));
    return positionA < positionB ? -1 : (positionA > positionB ? 1 : 0);
}

// --- editing

bool DataSet::canModify() const
{
    return active() && !m_readOnly;
}

void DataSet::checkCanModify() const
{
    if (!canModify())
        databaseError(QStringLiteral("No se puede modificar un conjunto de datos de solo lectura"));
}

void DataSet::edit()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    checkActive();
    // With no visible record there is nothing to copy, so editing turns into inserting a new one.
    if (isEmpty()) {
        insert();
        return;
    }
    checkCanModify();
    notifyEvent(beforeEdit);
    // Changes go to a copy, and the row in m_order keeps its old values until internalPost. That
    // is why cancel only has to throw the copy away.
    m_editRecord = m_store.newRecord();
    m_store.copyRecord(m_order[size_t(m_current)], m_editRecord);
    m_modified = false;
    m_state = DataSetState::Edit;
    dataEvent(DataEvent::UpdateState);
    notifyEvent(afterEdit);
}

void DataSet::insert()
{
    beginNewRecord(false);
}

void DataSet::append()
{
    beginNewRecord(true);
}

void DataSet::beginNewRecord(bool appending)
{
    checkBrowseMode();
    checkCanModify();
    notifyEvent(beforeInsert);
    doBeforeScroll();
    // An insertion goes before the current record and an appended one to the end. m_current itself
    // does not move, so after a cancel the cursor is back on the record it left.
    m_insertPosition = appending || m_current < 0 ? int(m_order.size()) : m_current;
    m_editRecord = m_store.newRecord();
    m_state = DataSetState::Insert;
    m_bof = false;
    m_eof = false;
    try {
        // Counter values come first, so that calculated fields and then the onNewRecord handler
        // can already use them.
        initNewRecordValues();
        calculateFields(m_editRecord);
        notifyEvent(onNewRecord);
    } catch (...) {
        // A failing handler must not leave a half-prepared record: the buffer is released and the
        // data set browses again before the error goes on.
        discardEditBuffer();
        m_state = DataSetState::Browse;
        m_bof = m_current < 0;
        m_eof = m_current < 0;
        dataEvent(DataEvent::DataSetChange);
        throw;
    }
    // Reset after the handler, so that default values do not count as input. A new record that
    // gets no further value is then cancelled by checkBrowseMode when the user moves away.
    m_modified = false;
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
    notifyEvent(afterInsert);
    doAfterScroll();
}

void DataSet::initNewRecordValues()
{
    for (Field *field : std::as_const(m_fields)) {
        if (field->autoGenerateValue() != AutoGenerateValue::AutoInc ||
            field->fieldKind() != FieldKind::Data || !isIntegerType(field->dataType()))
            continue;
        qint64 &counter = m_autoIncCounters[size_t(field->m_column)];
        // Writes directly to the store, without the change events or the read-only check of
        // setFieldValue. A number is used up even if the insertion is cancelled, so gaps can
        // occur.
        m_store.setInteger(m_editRecord, field->m_column, ++counter);
    }
}

void DataSet::post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    dataEvent(DataEvent::UpdateRecord);
    notifyEvent(beforePost);
    // Required fields are checked after beforePost, which may still fill them, and before anything
    // is stored. An exception here leaves the data set in its editing state.
    for (Field *field : std::as_const(m_fields))
        field->checkRequired();
    internalPost();
    m_state = DataSetState::Browse;
    m_modified = false;
    m_bof = false;
    m_eof = false;
    // internalPost has set m_current to the posted row, so the calculated fields are renewed on
    // the stored record and no longer on the buffer.
    if (m_current >= 0)
        calculateFields(m_order[size_t(m_current)]);
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
    notifyEvent(afterPost);
}

void DataSet::internalPost()
{
    if (m_state == DataSetState::Insert) {
        const RecordId record = m_editRecord;
        // The buffer itself becomes the new row, so its id is only forgotten and not released;
        // releasing it would free a record that m_order now refers to.
        m_editRecord = InvalidRecord;
        const int position = std::clamp(m_insertPosition, 0, int(m_order.size()));
        m_order.insert(m_order.begin() + position, record);
        m_current = position;
        logPost(record, true);
        return;
    }
    const RecordId record = m_order[size_t(m_current)];
    if (m_modified) {
        // The log must see the row before it is overwritten, because logPost copies the original
        // values from it. An edit without changes skips both steps and leaves no log entry.
        logPost(record, false);
        m_store.copyRecord(m_editRecord, record);
    }
    m_store.releaseRecord(m_editRecord);
    m_editRecord = InvalidRecord;
}

void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    notifyEvent(beforeCancel);
    internalCancel();
    discardEditBuffer();
    m_state = DataSetState::Browse;
    m_modified = false;
    m_bof = m_current < 0;
    m_eof = m_current < 0;
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
    notifyEvent(afterCancel);
}

// May be called at any time: without a buffer it does nothing, and clearing the id prevents a
// second release.
void DataSet::discardEditBuffer()
{
    if (m_editRecord != InvalidRecord)
        m_store.releaseRecord(m_editRecord);
    m_editRecord = InvalidRecord;
}

void DataSet::deleteRecord()
{
    checkActive();
    // A record still being inserted is not among the rows, so deleting it means giving up the
    // insertion.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        databaseError(
            QStringLiteral("No se puede realizar esta operación en un conjunto de datos vacío"));
    checkCanModify();
    notifyEvent(beforeDelete);
    doBeforeScroll();
    // A pending edit of the record goes with it, before anything (an apply
    // run by a subclass, say) could post it onto the record that follows.
    discardEditBuffer();
    m_state = DataSetState::Browse;
    m_modified = false;
    internalDelete();
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
    notifyEvent(afterDelete);
    doAfterScroll();
}

void DataSet::internalDelete()
{
    const int position = m_current;
    const RecordId record = m_order[size_t(position)];
    m_order.erase(m_order.begin() + position);
    logDelete(record, position);
    // After the erasure the same index holds the following record, so the search starts there and
    // turns back only at the end. Deleting B from A, B, C leads to C; deleting C afterwards leads
    // to A.
    int next = nextVisible(position, 1);
    if (next < 0)
        next = nextVisible(position - 1, -1);
    m_current = next;
    m_bof = next < 0;
    m_eof = next < 0;
}

// If setting a value or posting throws, the new record stays open in Insert state, and the caller
// has to cancel it or correct it.
void DataSet::appendRecord(const QList<rtl::Variant> &values)
{
    append();
    setFieldValues(values);
    post();
}

void DataSet::insertRecord(const QList<rtl::Variant> &values)
{
    insert();
    setFieldValues(values);
    post();
}

void DataSet::setFieldValues(const QList<rtl::Variant> &values)
{
    // Values are matched to the fields by position, and surplus ones on either side are ignored.
    // An empty Variant skips its field, which lets a counter value assigned on insertion stand.
    for (int i = 0; i < values.size() && i < m_fields.size(); ++i) {
        if (!values[i].isEmpty())
            m_fields[i]->setValue(values[i]);
    }
}

void DataSet::setFieldValue(Field *field, const rtl::Variant &value)
{
    checkActive();
    const bool data = field->fieldKind() == FieldKind::Data;
    const bool writing = m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    // Data fields accept values only while editing or inserting. The other kinds may also be
    // written in CalcFields state, which is where onCalcFields handlers fill them.
    if (!writing && (data || m_state != DataSetState::CalcFields))
        databaseError(
            QStringLiteral("El conjunto de datos no está en modo de edición o inserción"));
    if (data && field->readOnly())
        databaseError(
            QStringLiteral("El campo '%1' no se puede modificar").arg(field->displayLabel()));
    const RecordId record = activeRecord();
    const int column = field->m_column;
    rtl::Variant stored = value;
    if ((field->dataType() == FieldType::String || field->dataType() == FieldType::WideString) &&
        field->size() > 0 && !value.isNull() && !value.isEmpty()) {
        QString text = value.toString();
        // A field that refuses long text has the text checked before it can be cut; for the others
        // it is truncated, so that "Barcelona" in a field of size 5 is stored as "Barce".
        if (field->refusesLongText())
            field->checkTextFits(text);
        if (text.size() > field->size())
            text.truncate(field->size());
        stored = text;
    }
    const rtl::Variant before = field->onValidate ? m_store.value(record, column) : rtl::Variant();
    // The value is stored before the validation, so that the handler can read it through the
    // field. If the handler throws, the earlier value is put back.
    m_store.setValue(record, column, stored);
    if (field->onValidate) {
        try {
            field->onValidate(*field);
        } catch (...) {
            m_store.setValue(record, column, before);
            throw;
        }
    }
    // A write to a calculated field does not mark the record as changed and sends no events. Going
    // on would also call calculateFields again from within its own handler.
    if (!data || m_state == DataSetState::CalcFields) {
        return;
    }
    m_modified = true;
    if (field->onChange)
        field->onChange(*field);
    dataEvent(DataEvent::FieldChange, field);
    if (m_autoCalcFields)
        calculateFields(record);
}

// --- calculated fields

void DataSet::calculateFields(RecordId record)
{
    if (!m_hasCalculatedFields || record == InvalidRecord)
        return;
    RecordOverride override(m_state, m_overrideRecord, DataSetState::CalcFields, record);
    for (Field *field : std::as_const(m_fields)) {
        if (field->fieldKind() == FieldKind::Data)
            continue;
        // Each calculated field starts from null, so a handler that sets nothing does not leave
        // the result of an earlier run behind. Lookup values are filled in before onCalcFields
        // runs, which can then use them.
        m_store.setNull(record, field->m_column);
        if (field->fieldKind() == FieldKind::Lookup)
            m_store.setValue(record, field->m_column, lookupValue(field, record));
    }
    notifyEvent(onCalcFields);
}

void DataSet::calculateAllFields()
{
    if (!m_hasCalculatedFields)
        return;
    for (RecordId record : m_order)
        calculateFields(record);
}

rtl::Variant DataSet::lookupValue(const Field *field, RecordId record) const
{
    DataSet *source = field->lookupDataSet();
    // A lookup without an open source is not an error and shows null, so data sets can be opened
    // in any order.
    if (!source || !source->active() || field->keyFields().isEmpty())
        return rtl::Variant::null();
    const QList<Field *> keys = fieldsByNames(field->keyFields());
    rtl::Variant keyValues;
    // findMatch expects a plain value for one key and an array with one element per field for
    // several, so the keys are packed accordingly.
    if (keys.size() == 1) {
        keyValues = recordValue(record, keys.first());
    } else {
        keyValues = rtl::Variant::array(0, int(keys.size()) - 1);
        for (int i = 0; i < keys.size(); ++i)
            keyValues[i] = recordValue(record, keys[i]);
    }
    return source->lookup(field->lookupKeyFields(), keyValues, field->lookupResultField());
}

// --- filters

template <typename T> void DataSet::changeFilterSetting(T &setting, const T &value)
{
    // The new setting must be in place before it is applied, because compileFilter reads the
    // members. If that fails, as with a filter text that does not compile, the former setting
    // returns.
    const T previous = setting;
    setting = value;
    try {
        applyFilterChange();
    } catch (...) {
        setting = previous;
        throw;
    }
}

void DataSet::setFilter(const QString &filter)
{
    changeFilterSetting(m_filter, filter);
}

void DataSet::setFiltered(bool filtered)
{
    changeFilterSetting(m_filtered, filtered);
}

void DataSet::setFilterOptions(FilterOptions options)
{
    changeFilterSetting(m_filterOptions, options);
}

void DataSet::compileFilter()
{
    // Built in a local pointer first, so an expression that fails to compile leaves the one in use
    // untouched. With filtering off or a blank text the pointer stays null, which isVisible takes
    // as accepting every record.
    std::unique_ptr<FilterExpression> expression;
    if (m_filtered && !m_filter.trimmed().isEmpty())
        expression = std::make_unique<FilterExpression>(m_filter, *this, m_filterOptions);
    m_filterExpression = std::move(expression);
}

void DataSet::applyFilterChange()
{
    // On a closed data set the setting is only stored; open compiles it later, so errors in the
    // text appear then.
    if (!active())
        return;
    checkBrowseMode();
    compileFilter();
    first();
    dataEvent(DataEvent::DataSetChange);
}

// --- searching

int DataSet::findMatch(const QList<Field *> &fields, const rtl::Variant &keyValues,
                       LocateOptions options) const
{
    QList<rtl::Variant> keys;
    // A single field takes a bare value or an array of one element; several fields need an array
    // whose length equals their number, whatever its lower bound.
    if (fields.size() == 1 && !keyValues.isArray()) {
        keys.append(keyValues);
    } else {
        if (!keyValues.isArray() || keyValues.arrayCount() != fields.size())
            databaseError(QStringLiteral("Número de valores de clave no válido"));
        for (int i = keyValues.arrayLow(); i <= keyValues.arrayHigh(); ++i)
            keys.append(keyValues.at(i));
    }
    for (int i = 0; i < int(m_order.size()); ++i) {
        const RecordId record = m_order[size_t(i)];
        bool all = true;
        for (int k = 0; k < fields.size() && all; ++k)
            all = valueMatches(fields[k], record, keys[k], options);
        // Visibility is tested last because it may evaluate the filter and call a handler, while
        // the comparison has already ruled out most records.
        if (all && isVisible(record))
            return i;
    }
    return -1;
}

bool DataSet::valueMatches(const Field *field, RecordId record, const rtl::Variant &key,
                           LocateOptions options) const
{
    const rtl::Variant value = recordValue(record, field);
    // A null or empty key looks for records whose field is null; it does not act as a wildcard.
    if (key.isNull() || key.isEmpty())
        return value.isNull();
    if (value.isNull())
        return false;
    if (isTextType(field->dataType())) {
        const QString text = value.toString();
        const QString wanted = key.toString();
        const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive)
                                           ? Qt::CaseInsensitive
                                           : Qt::CaseSensitive;
        // A partial key matches the beginning of the text: "bar" finds "Barcelona" if case is
        // ignored as well. For fields that are not text neither option has an effect.
        if (options.testFlag(LocateOption::PartialKey))
            return text.startsWith(wanted, cs);
        return text.compare(wanted, cs) == 0;
    }
    try {
        return value == key;
    } catch (const rtl::Exception &) {
        return false; // a key that is no value of the field's type matches nothing
    }
}

bool DataSet::locate(const QString &keyFields, const rtl::Variant &keyValues, LocateOptions options)
{
    checkBrowseMode();
    const QList<Field *> fields = fieldsByNames(keyFields);
    // Sent before the search, so beforeScroll also runs when nothing is found. In that case the
    // cursor and the flags keep their values and afterScroll does not follow.
    doBeforeScroll();
    const int found = findMatch(fields, keyValues, options);
    if (found < 0)
        return false;
    m_current = found;
    m_bof = false;
    m_eof = false;
    doAfterScroll();
    return true;
}

rtl::Variant DataSet::lookup(const QString &keyFields, const rtl::Variant &keyValues,
                             const QString &resultFields)
{
    // Unlike locate, this neither settles a pending edit nor moves the cursor, so it can serve
    // lookup fields of other data sets. It compares whole values with case and sees only visible
    // records.
    checkActive();
    const int found = findMatch(fieldsByNames(keyFields), keyValues, {});
    if (found < 0)
        return rtl::Variant::null();
    const RecordId record = m_order[size_t(found)];
    const QList<Field *> results = fieldsByNames(resultFields);
    // One result field gives its bare value, several give an array from 0 in the order of the
    // names.
    if (results.size() == 1)
        return recordValue(record, results.first());
    rtl::Variant values = rtl::Variant::array(0, int(results.size()) - 1);
    for (int i = 0; i < results.size(); ++i)
        values[i] = recordValue(record, results[i]);
    return values;
}

// --- pending changes

void DataSet::logPost(RecordId record, bool inserted)
{
    if (!m_logChanges)
        return;
    if (inserted) {
        m_changeLog.append({UpdateKind::Insert, record, InvalidRecord, -1});
        return;
    }
    // A record has at most one entry. Editing an inserted record keeps it an insertion, and a
    // second edit keeps the original values from before the first.
    if (m_changeLog.indexOf(record) >= 0)
        return; // an earlier insert or modification keeps its entry
    const RecordId original = m_store.newRecord();
    m_store.copyRecord(record, original);
    m_changeLog.append({UpdateKind::Modify, record, original, -1});
}

void DataSet::logDelete(RecordId record, int position)
{
    if (!m_logChanges) {
        m_store.releaseRecord(record);
        return;
    }
    const int index = m_changeLog.indexOf(record);
    if (index < 0) {
        // The entry now holds the deleted record, which must not be released until the deletion is
        // accepted or undone.
        m_changeLog.append({UpdateKind::Delete, record, InvalidRecord, position});
        return;
    }
    const Change change = m_changeLog.at(index);
    // The record already had an entry, so its current values are no longer needed. An insertion
    // followed by a deletion cancels out, while a modification becomes the deletion of the saved
    // original. Undoing that brings the row back under the original's id, so bookmarks to the old
    // id no longer find it.
    m_store.releaseRecord(record);
    if (change.kind == UpdateKind::Insert)
        m_changeLog.removeAt(index);
    else
        m_changeLog.replace(index, {UpdateKind::Delete, change.original, InvalidRecord, position});
}

void DataSet::undoChange(int index)
{
    const Change change = m_changeLog.at(index);
    m_changeLog.removeAt(index);
    switch (change.kind) {
    case UpdateKind::Insert:
        if (const int position = positionOf(change.record); position >= 0)
            m_order.erase(m_order.begin() + position);
        m_store.releaseRecord(change.record);
        break;
    case UpdateKind::Modify:
        // The values go back into the same record, so its place and bookmarks stay valid; the
        // saved copy has then done its duty and is released.
        m_store.copyRecord(change.original, change.record);
        m_store.releaseRecord(change.original);
        calculateFields(change.record);
        break;
    case UpdateKind::Delete:
        // The stored position may lie beyond the end if other rows have gone since, so it is held
        // within the list.
        m_order.insert(m_order.begin() + std::clamp(change.position, 0, int(m_order.size())),
                       change.record);
        calculateFields(change.record);
        break;
    }
}

void DataSet::reposition(RecordId record, int fallback)
{
    m_current = record == InvalidRecord ? -1 : positionOf(record);
    if (m_current < 0 || !isVisible(record)) {
        const int last = int(m_order.size()) - 1;
        // If the wanted record is gone or hidden, the nearest visible one from the fallback index
        // onwards is taken, then one before it. The upper bound is at least 0 because std::clamp
        // requires limits in order, which an empty list would break with last at -1.
        m_current = nextVisible(std::clamp(fallback, 0, std::max(last, 0)), 1);
        if (m_current < 0)
            m_current = nextVisible(last, -1);
    }
    m_bof = m_current < 0;
    m_eof = m_current < 0;
    dataEvent(DataEvent::DataSetChange);
}

UpdateStatus DataSet::updateStatus() const
{
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    if (!active() || m_current < 0)
        return UpdateStatus::Unmodified;
    return m_changeLog.statusOf(m_order[size_t(m_current)]);
}

void DataSet::mergeChangeLog()
{
    if (active())
        checkBrowseMode();
    // Runs from the end because acceptChange removes entries, and the indexes still to come must
    // not shift.
    for (int i = m_changeLog.count() - 1; i >= 0; --i)
        acceptChange(i);
}

void DataSet::acceptChange(int index)
{
    const Change change = m_changeLog.at(index);
    m_changeLog.removeAt(index);
    // The rows already hold the accepted values. What remains are records that only the log kept
    // alive: the saved original of a modification and the row of a deletion.
    if (change.kind == UpdateKind::Modify)
        m_store.releaseRecord(change.original);
    else if (change.kind == UpdateKind::Delete)
        m_store.releaseRecord(change.record);
}

void DataSet::cancelUpdates()
{
    if (!active()) {
        m_changeLog.clear();
        return;
    }
    cancel();
    const RecordId current = m_current < 0 ? InvalidRecord : m_order[size_t(m_current)];
    const int position = m_current;
    // Changes are undone from the newest back, so that positions fit the rows as they were then.
    // If A and then B were deleted from A, B, C, both at index 0, B returns first and A before it;
    // the other way round would give B, A, C.
    for (int i = m_changeLog.count() - 1; i >= 0; --i)
        undoChange(i);
    reposition(current, position);
}

void DataSet::revertRecord()
{
    checkActive();
    // Input that has not been posted is dropped as well, even if the record has no entry in the
    // log.
    cancel();
    if (m_current < 0)
        return;
    const RecordId current = m_order[size_t(m_current)];
    const int index = m_changeLog.indexOf(current);
    if (index < 0)
        return;
    const int position = m_current;
    undoChange(index);
    reposition(current, position);
}

// --- controls

void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // Calls nest, and only the one that brings the count back to zero goes on; surplus calls do
    // nothing. Events held back in between are not replayed, so one state event and one general
    // change event bring the sources up to date.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
}

void DataSet::dataEvent(DataEvent event, Field *field)
{
    // State changes get through even while controls are disabled. The rest is withheld, including
    // the UpdateRecord with which post asks for pending input.
    if (m_disableCount > 0 && event != DataEvent::UpdateState)
        return;
    const QList<DataSource *> sources = m_dataSources;
    for (DataSource *source : sources)
        source->dataEvent(event, field);
}

void DataSet::addDataSource(DataSource *source)
{
    if (!m_dataSources.contains(source))
        m_dataSources.append(source);
}

void DataSet::removeDataSource(DataSource *source)
{
    m_dataSources.removeOne(source);
}

void DataSet::notifyEvent(const Notify &handler)
{
    if (handler)
        handler(*this);
}

void DataSet::databaseError(const QString &message) const
{
    if (objectName().isEmpty())
        throw rtl::DatabaseError(message);
    throw rtl::DatabaseError(objectName() + QStringLiteral(": ") + message);
}

// --- record-level access

RecordId DataSet::activeRecord() const
{
    // Decides which record fields read and write. An override for calculating or filtering comes
    // first, then the edit buffer, so handlers see unposted input, and only then the row under the
    // cursor.
    if (m_overrideRecord != InvalidRecord)
        return m_overrideRecord;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_editRecord;
    return m_current < 0 ? InvalidRecord : m_order[size_t(m_current)];
}

RecordId DataSet::originalRecord() const
{
    RecordId record = m_overrideRecord;
    if (record == InvalidRecord) {
        if (m_state == DataSetState::Insert || m_current < 0)
            return InvalidRecord;
        record = m_order[size_t(m_current)];
    }
    return m_changeLog.originalOf(record);
}

rtl::Variant DataSet::recordValue(RecordId record, const Field *field) const
{
    if (record == InvalidRecord)
        return rtl::Variant::null();
    if (field->m_column < 0)
        databaseError(QStringLiteral("El campo '%1' no está enlazado").arg(field->fieldName()));
    const rtl::Variant value = m_store.value(record, field->m_column);
    // A field may have another type than the column behind it, and its readers expect a value of
    // the field's own type.
    if (m_store.columnTypes().at(field->m_column) == field->dataType())
        return value;
    return convertValue(value, field->dataType());
}

void DataSet::readRecord(RecordId record, const std::function<void()> &read) const
{
    auto *self = const_cast<DataSet *>(this);
    // Lets the callback read fields as if the given record were current, without moving the cursor
    // or changing the state; the override ends even if it throws.
    RecordOverride override(self->m_state, self->m_overrideRecord, m_state, record);
    read();
}

int DataSet::insertIndex() const
{
    if (m_state != DataSetState::Insert)
        return -1;
    // Bounded in the same way as in internalPost, so the index announced is the one where the
    // record will land.
    return std::clamp(m_insertPosition, 0, int(m_order.size()));
}

// --- row filling for subclasses

void DataSet::initStore()
{
    QList<FieldType> types;
    types.reserve(m_fieldDefs.size());
    for (const FieldDef &def : std::as_const(m_fieldDefs))
        types.append(def.type);
    m_store.setColumnTypes(types);
    m_order.clear();
}

RecordId DataSet::appendStoredRecord()
{
    // Adds a row without events, log entry or cursor move, so it suits loading and not editing.
    const RecordId record = m_store.newRecord();
    m_order.push_back(record);
    return record;
}

// The ids in order must belong to the store passed with it. The store should have columns for the
// definitions only, because bindFields adds the calculated ones.
void DataSet::adoptStore(RecordStore &&store, std::vector<RecordId> &&order)
{
    m_store = std::move(store);
    m_order = std::move(order);
}

void DataSet::emptyRows()
{
    checkActive();
    // The buffer belongs to the store about to be cleared, so it is released first. The data set
    // stays open with its fields bound, and the counters are not reset, so numbering of new
    // records continues.
    discardEditBuffer();
    m_state = DataSetState::Browse;
    m_store.clear();
    m_order.clear();
    m_changeLog.clear();
    m_current = -1;
    m_bof = true;
    m_eof = true;
    m_modified = false;
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::DataSetChange);
}

void DataSet::resetRows()
{
    m_store.clear();
    // Dropping the columns as well is what makes bindFields set up the store again at the next
    // opening if internalOpen supplies none.
    m_store.setColumnTypes({});
    m_order.clear();
    m_changeLog.clear();
    m_current = -1;
    m_bof = true;
    m_eof = true;
    // Clearing the store has already disposed of the buffer, so its id is only forgotten here.
    m_editRecord = InvalidRecord;
    m_overrideRecord = InvalidRecord;
    m_modified = false;
    // The paths that close the data set call this before unbindFields, so no compiled filter
    // remains when the fields are deleted.
    m_filterExpression.reset();
}

} // namespace db
