#pragma once
// The rows a grid shows of a data set, read on demand: how many there are,
// which one holds the cursor, and the record behind a row. The visible
// records (those passing the filter) are the rows; while a record is being
// inserted it has a row of its own where it will go, and the current row
// reads the edit buffer while the record is edited. Nothing is copied per
// row: an unfiltered data set maps rows straight onto its record order, a
// filtered one is walked from the last row looked up.

#include "db/DataSet.h"

namespace ui
{

class DataSetRows
{
public:
    // Counts the rows again; after the data set opened, closed or changed.
    void reset(const db::DataSet *dataSet);
    int count() const { return m_count; }
    // The row of the current record (the one inserted while inserting); -1
    // when the data set is closed or empty.
    int currentRow() const;
    // The record to read for a row in [0, count()).
    db::RecordId recordAt(int row);

private:
    // Index into the record order of the row-th visible record.
    int orderIndexOf(int visibleRow);
    // Visible records before an index into the record order.
    int visibleBefore(int orderIndex) const;
    bool filtered() const;

    const db::DataSet *m_dataSet = nullptr;
    int m_count = 0;
    int m_insertRow = -1;
    // The last visible row looked up and its index into the record order.
    int m_anchorRow = -1;
    int m_anchorIndex = -1;
};

} // namespace ui
