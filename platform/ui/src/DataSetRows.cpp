/*
 * Translates grid rows into record ids through the data set's record order. reset takes a snapshot
 * of the count and the insert row and forgets the remembered lookup, so it has to run before rows
 * are read again after a change. Lookups then move the remembered place along, which keeps
 * scrolling through neighbouring rows cheap.
 */
#include "DataSetRows.h"

#include <cstdlib>

namespace ui
{

void DataSetRows::reset(const db::DataSet *dataSet)
{
    m_dataSet = dataSet && dataSet->active() ? dataSet : nullptr;
    m_anchorRow = -1;
    m_anchorIndex = -1;
    m_insertRow = -1;
    m_count = 0;
    if (!m_dataSet)
        return;
    m_count = m_dataSet->recordCount();
    const int insertIndex = m_dataSet->insertIndex();
    if (insertIndex >= 0) {
        // The insert index counts hidden records too: index 5 with two hidden records before it
        // becomes row 3.
        m_insertRow = filtered() ? visibleBefore(insertIndex) : insertIndex;
        ++m_count;
    }
}

bool DataSetRows::filtered() const
{
    return m_dataSet->filtered();
}

int DataSetRows::currentRow() const
{
    if (!m_dataSet)
        return -1;
    if (m_insertRow >= 0)
        return m_insertRow;
    // recNo counts from 1, so record 1 is row 0 and a recNo of 0 gives -1.
    return m_dataSet->recNo() - 1;
}

db::RecordId DataSetRows::recordAt(int row)
{
    if (!m_dataSet || row < 0 || row >= m_count)
        return db::InvalidRecord;
    if (m_insertRow >= 0) {
        if (row == m_insertRow)
            return m_dataSet->activeRecord();
        // Rows after the inserted one are shifted down by one: with the insert at row 2, row 3
        // reads visible record 2.
        if (row > m_insertRow)
            --row;
    } else if (m_dataSet->state() == db::DataSetState::Edit && row == currentRow()) {
        return m_dataSet->activeRecord();
    }
    const int index = orderIndexOf(row);
    return index < 0 ? db::InvalidRecord : m_dataSet->recordOrder()[size_t(index)];
}

int DataSetRows::orderIndexOf(int visibleRow)
{
    if (!filtered())
        return visibleRow;
    const std::vector<db::RecordId> &order = m_dataSet->recordOrder();
    const int size = int(order.size());
    const auto visible = [&](int index) { return m_dataSet->recordVisible(order[size_t(index)]); };
    // Walk from whichever known place is nearest: the row looked up before,
    // the first visible record or the last one.
    const int lastRow = m_count - 1 - (m_insertRow >= 0 ? 1 : 0);
    int row = m_anchorRow;
    int index = m_anchorIndex;
    // With 100 rows and row 40 remembered, row 10 is walked from the first record (10 < 30) and
    // row 95 back from the last (4 < 55).
    if (row < 0 || visibleRow < std::abs(row - visibleRow)) {
        row = 0;
        for (index = 0; index < size && !visible(index); ++index) {
        }
    }
    if (lastRow - visibleRow < std::abs(row - visibleRow)) {
        row = lastRow;
        for (index = size - 1; index >= 0 && !visible(index); --index) {
        }
    }
    if (index < 0 || index >= size)
        return -1;
    const int step = visibleRow > row ? 1 : -1;
    while (row != visibleRow) {
        index += step;
        if (index < 0 || index >= size)
            return -1;
        // Hidden records advance the index but not the row, so the walk ends on a visible record.
        if (visible(index))
            row += step;
    }
    m_anchorRow = row;
    m_anchorIndex = index;
    return index;
}

int DataSetRows::visibleBefore(int orderIndex) const
{
    const std::vector<db::RecordId> &order = m_dataSet->recordOrder();
    int visible = 0;
    for (int i = 0; i < orderIndex && i < int(order.size()); ++i) {
        if (m_dataSet->recordVisible(order[size_t(i)]))
            ++visible;
    }
    return visible;
}

} // namespace ui
