#pragma once
// A data link: what a data-aware control holds to follow one data source. It
// knows whether its data set is active and editing, and receives the data
// set's notices through the virtual functions below.

#include "db/DataSet.h"
#include "db/DbExport.h"

namespace db
{

class DataSource;

class LURIEN_DB_EXPORT DataLink
{
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;
    // The data source has an open data set and is enabled.
    bool active() const { return m_active; }
    // The data set is in edit or insert state.
    bool editing() const { return m_editing; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Puts the data set into edit state through the data source (autoEdit);
    // returns whether it is now editing.
    bool edit();
    // Asks the controls of the data set to write their edits (UpdateRecord).
    void updateRecord();

protected:
    virtual void activeChanged() {}
    virtual void editingChanged() {}
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void dataSetScrolled() { dataSetChanged(); }
    virtual void layoutChanged() { dataSetChanged(); }
    // A field of the current record changed, or (nullptr) the whole record.
    virtual void recordChanged(Field *) {}
    // The control writes its pending edit into the field.
    virtual void updateData() {}

private:
    friend class DataSource;
    void dataEvent(DataEvent event, Field *field);
    void updateState();

    DataSource *m_dataSource = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

} // namespace db
