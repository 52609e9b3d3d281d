/*
 * Joins a consumer to a data source and turns the source's events into callbacks. The link keeps
 * its own active and editing flags; updateState compares them with the source's state and reports
 * only real changes. Record, scroll and layout events are passed on only while the link is active.
 */
#include "db/DataLink.h"

#include "db/DataSource.h"

namespace db
{

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    // Leaving the source's list here keeps it from calling a destroyed link.
    if (m_dataSource)
        m_dataSource->removeLink(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (source == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->removeLink(this);
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->addLink(this);
    updateState();
}

DataSet *DataLink::dataSet() const
{
    return m_dataSource ? m_dataSource->dataSet() : nullptr;
}

void DataLink::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    updateState();
}

bool DataLink::edit()
{
    // A read-only link does not ask the source at all. The result is the flag that updateState
    // keeps, so it stays false if the source did not enter Edit or Insert.
    if (!m_readOnly && m_dataSource && !m_editing)
        m_dataSource->edit();
    return m_editing;
}

void DataLink::updateRecord()
{
    // Makes dataEvent ignore an UpdateRecord event raised while updateData() runs. It is reset
    // after an exception too, or later events would be ignored as well.
    m_updating = true;
    try {
        updateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void DataLink::updateState()
{
    const DataSetState state = m_dataSource ? m_dataSource->state() : DataSetState::Inactive;
    const bool active = state != DataSetState::Inactive;
    if (active != m_active) {
        // The flag is set before the callback, so that the callback already sees the new state.
        m_active = active;
        activeChanged();
    }
    const bool editing =
        !m_readOnly && (state == DataSetState::Edit || state == DataSetState::Insert);
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

void DataLink::dataEvent(DataEvent event, Field *field)
{
    switch (event) {
    case DataEvent::UpdateState:
        updateState();
        break;
    case DataEvent::FieldChange:
        if (m_active)
            recordChanged(field);
        break;
    case DataEvent::RecordChange:
        if (m_active)
            recordChanged(nullptr);
        break;
    case DataEvent::DataSetChange:
        if (m_active)
            dataSetChanged();
        break;
    case DataEvent::DataSetScroll:
        if (m_active)
            dataSetScrolled();
        break;
    case DataEvent::LayoutChange:
        if (m_active)
            layoutChanged();
        break;
    case DataEvent::UpdateRecord:
        if (m_active && !m_updating)
            updateRecord();
        break;
    }
}

} // namespace db
