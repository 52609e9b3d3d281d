#pragma once
// The data set: a cursor over records held in a compact record store, its
// fields, the edit cycle (edit/insert/append, post, cancel, delete) with its
// before/after events, bookmarks, filters, locate and lookup, the pending
// change log, and the notices data sources pass on to controls. Subclasses
// bring the rows (internalOpen) and may write changes elsewhere (internalPost,
// internalDelete).

#include "db/ChangeLog.h"
#include "db/DbExport.h"
#include "db/Field.h"
#include "db/FieldDef.h"
#include "db/Loadable.h"
#include "db/RecordStore.h"

#include "rtl/Variant.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace db
{

class DataSource;
class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class FilterOption { CaseInsensitive = 0x1, NoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

// What a data set tells its data sources.
enum class DataEvent {
    FieldChange,   // a field of the current record changed (field given)
    RecordChange,  // the current record changed as a whole
    DataSetChange, // the rows changed (opened, posted, deleted, refreshed)
    DataSetScroll, // the cursor moved
    LayoutChange,  // the fields changed
    UpdateRecord,  // controls write their pending edits into the fields
    UpdateState,   // the state changed
};

// A record's identity for going back to it; InvalidBookmark when none.
using Bookmark = qint64;
inline constexpr Bookmark InvalidBookmark = -1;

class LURIEN_DB_EXPORT DataSet : public QObject, public Loadable
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(bool filtered READ filtered WRITE setFiltered)
    Q_PROPERTY(bool autoCalcFields READ autoCalcFields WRITE setAutoCalcFields)

public:
    using Notify = std::function<void(DataSet &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- opening and closing
    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active); // while loading: remembered and applied by loaded()
    DataSetState state() const { return m_state; }
    // Raises "No se puede realizar esta operación en un conjunto de
    // datos cerrado" when closed.
    void checkActive() const;
    // Posts a pending edit, as moving away from a record does.
    void checkBrowseMode();
    // Fetches the rows again and stays at the same position (or the last row).
    virtual void refresh();

    // --- fields
    // The column definitions; fields are created from them on open unless the
    // data set has persistent fields (fields added before opening).
    FieldDefs &fieldDefs() { return m_fieldDefs; }
    const FieldDefs &fieldDefs() const { return m_fieldDefs; }
    void setFieldDefs(const FieldDefs &defs);
    const QList<Field *> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields.at(index); }
    // Case-insensitive; nullptr when missing.
    Field *findField(const QString &name) const;
    // Case-insensitive; rtl::DatabaseError "<name>: Field 'X' not found" when missing.
    Field *fieldByName(const QString &name) const;
    // The fields named in "A;B;C" (fieldByName for each).
    QList<Field *> fieldsByNames(const QString &names) const;
    // Persistent field creation: a field of the type, owned by the data set.
    Field *addField(const FieldDef &def);
    bool hasPersistentFields() const { return m_persistentFields; }

    // --- cursor
    void first();
    void last();
    void next();
    void prior();
    // Moves by up to `distance` records; returns how many it moved (signed).
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // 1-based position among the visible records; 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    // Visible records (those passing the filter).
    int recordCount() const;
    bool isEmpty() const;

    // --- bookmarks
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    // Raises "Record not found" when the record is gone or filtered out.
    void gotoBookmark(Bookmark bookmark);
    // Order of two bookmarks in the data set: <0, 0, >0.
    int compareBookmarks(Bookmark a, Bookmark b) const;

    // --- editing
    void edit();
    void insert(); // a new record before the current one
    void append(); // a new record after the last one
    virtual void post();
    void cancel();
    void deleteRecord();
    // Appends/inserts a record with the values for the first fields, and
    // posts it; an Empty value leaves its field as the new record has it.
    void appendRecord(const QList<rtl::Variant> &values);
    void insertRecord(const QList<rtl::Variant> &values);
    // Some field of the edit buffer was assigned since edit/insert.
    bool modified() const { return m_modified; }
    bool canModify() const;
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool autoCalcFields() const { return m_autoCalcFields; }
    void setAutoCalcFields(bool on) { m_autoCalcFields = on; }

    // --- filters
    // Comparisons of fields with literals (= <> < <= > >=, LIKE with % and _,
    // IN (...)), IS [NOT] NULL, AND, OR, NOT and parentheses, e.g.
    // "cod_pais > 0 AND (nom_pais = 'X*' OR abr_pais IS NULL)"; a text literal
    // ending in * matches by prefix unless NoPartialCompare.
    // A malformed filter raises rtl::DatabaseError when it takes effect.
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    FilterOptions filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterOptions options);

    // --- searching
    // Fields "A;B" with one value per field (an rtl::Variant array for
    // several). Exact and case-sensitive unless the options say otherwise.
    // locate moves to the first visible match (scroll events fire).
    bool locate(const QString &keyFields, const rtl::Variant &keyValues,
                LocateOptions options = {});
    // The result field(s) of the first match, an array for several; Null when
    // there is no match. The cursor does not move.
    rtl::Variant lookup(const QString &keyFields, const rtl::Variant &keyValues,
                        const QString &resultFields);

    // --- pending changes (kept when logChanges is on)
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on) { m_logChanges = on; }
    const ChangeLog &changeLog() const { return m_changeLog; }
    int changeCount() const { return m_changeLog.count(); }
    UpdateStatus updateStatus() const;
    // Forgets the pending changes, keeping the current values.
    void mergeChangeLog();
    // Undoes every pending change.
    void cancelUpdates();
    // Undoes the pending change of the current record.
    void revertRecord();

    // --- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    const QList<DataSource *> &dataSources() const { return m_dataSources; }

    // --- events (the data set is passed to each)
    Notify beforeOpen, afterOpen, beforeClose, afterClose;
    Notify beforeInsert, afterInsert, beforeEdit, afterEdit;
    Notify beforePost, afterPost, beforeCancel, afterCancel;
    Notify beforeDelete, afterDelete, beforeScroll, afterScroll;
    Notify beforeRefresh, afterRefresh;
    Notify onNewRecord, onCalcFields;
    std::function<void(DataSet &, bool &accept)> onFilterRecord;

    // --- record-level access for the data layer (filters, packets, providers)
    const RecordStore &recordStore() const { return m_store; }
    // The records in order (all of them, filtered or not), deleted ones excluded.
    const std::vector<RecordId> &recordOrder() const { return m_order; }
    // The record fields read now: the edit buffer while editing, the record
    // being calculated or filtered, else the current record.
    RecordId activeRecord() const;
    // The original values of the current record: its copy when it has a
    // pending modification, InvalidRecord when inserted, else the record.
    RecordId originalRecord() const;
    // The value of a field in any record of this data set.
    rtl::Variant recordValue(RecordId record, const Field *field) const;
    // Runs `read` with the fields reading `record` (values, display texts,
    // onGetText) instead of the current record, for controls that show many
    // records at once; the cursor and the state stay as they are.
    void readRecord(RecordId record, const std::function<void()> &read) const;
    // Whether a record passes the filter (every record does when unfiltered).
    bool recordVisible(RecordId record) const { return isVisible(record); }
    // Index of the current record in recordOrder(); -1 when none.
    int currentIndex() const { return m_current; }
    // Where the record being inserted will go in recordOrder(); -1 unless
    // inserting.
    int insertIndex() const;

protected:
    // Brings the rows: set the field definitions, then initStore() and
    // appendStoredRecord() per row, or adoptStore().
    virtual void internalOpen() = 0;
    virtual void internalClose() {}
    // Writes the edit buffer: the base stores it in the record (the change
    // log notes it); subclasses that also write elsewhere do so first.
    virtual void internalPost();
    // Removes the current record: the base drops it from the rows (the change
    // log keeps it); subclasses that also delete elsewhere do so first.
    virtual void internalDelete();
    virtual void internalCancel() {}
    virtual void internalRefresh();
    void loaded() override;

    // Row filling for subclasses.
    RecordStore &store() { return m_store; }
    void initStore(); // columns from the field definitions; no rows
    RecordId appendStoredRecord();
    void adoptStore(RecordStore &&store, std::vector<RecordId> &&order);
    ChangeLog &mutableChangeLog() { return m_changeLog; }
    // Store column of a field definition (the same index).
    int columnOfFieldDef(int defIndex) const { return defIndex; }
    // Drops every row and pending change; the fields stay.
    void emptyRows();
    // One pending change: taken as applied (the log forgets it), or undone.
    void acceptChange(int index);
    void undoChange(int index);
    // Makes `record` current again, or the visible row nearest `fallback`
    // (an index into recordOrder()) when it is gone.
    void reposition(RecordId record, int fallback);
    // Sends a notice to the data sources (unless controls are disabled).
    void dataEvent(DataEvent event, Field *field = nullptr);
    // Raises a DatabaseError "<name>: <message>".
    [[noreturn]] void databaseError(const QString &message) const;

private:
    friend class Field;
    friend class DataSource;

    void setFieldValue(Field *field, const rtl::Variant &value);
    void setFieldValues(const QList<rtl::Variant> &values);
    void bindFields();
    void unbindFields();
    void initAutoIncCounters();
    void calculateFields(RecordId record);
    void calculateAllFields();
    rtl::Variant lookupValue(const Field *field, RecordId record) const;
    void beginNewRecord(bool appending);
    void initNewRecordValues();
    void discardEditBuffer();
    void checkCanModify() const;
    void resetRows();
    bool isVisible(RecordId record) const;
    int nextVisible(int from, int step) const;
    int positionOf(RecordId record) const;
    void doBeforeScroll();
    void doAfterScroll();
    void notifyEvent(const Notify &handler);
    void compileFilter();
    // Sets a filter setting and applies it; the old value stays on failure.
    template <typename T> void changeFilterSetting(T &setting, const T &value);
    void applyFilterChange();
    void logPost(RecordId record, bool inserted);
    void logDelete(RecordId record, int position);
    int findMatch(const QList<Field *> &fields, const rtl::Variant &keyValues,
                  LocateOptions options) const;
    bool valueMatches(const Field *field, RecordId record, const rtl::Variant &key,
                      LocateOptions options) const;
    void addDataSource(DataSource *source);
    void removeDataSource(DataSource *source);

    DataSetState m_state = DataSetState::Inactive;
    FieldDefs m_fieldDefs;
    QList<Field *> m_fields;
    bool m_persistentFields = false;
    RecordStore m_store;
    std::vector<RecordId> m_order;
    int m_current = -1; // index into m_order; -1 when there are no records
    bool m_bof = true;
    bool m_eof = true;
    RecordId m_editRecord = InvalidRecord;
    int m_insertPosition = -1;
    RecordId m_overrideRecord = InvalidRecord; // calculating or filtering this one
    bool m_modified = false;
    bool m_hasCalculatedFields = false;
    bool m_readOnly = false;
    bool m_autoCalcFields = true;
    bool m_streamedActive = false;
    bool m_logChanges = false;
    ChangeLog m_changeLog;
    std::vector<qint64> m_autoIncCounters; // per store column
    QString m_filter;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    std::unique_ptr<FilterExpression> m_filterExpression;
    int m_disableCount = 0;
    QList<DataSource *> m_dataSources;
};

} // namespace db
