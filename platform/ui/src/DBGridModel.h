#pragma once
// The rows a data grid has on screen, as a table model: a window of the data
// set's rows starting at top(), as many as fit the grid, read from the data
// set whenever the view paints them. The model holds no values; moving the
// window only changes top(), so a grid over a million rows costs what its
// visible rows cost.

#include "DataSetRows.h"

#include <QAbstractTableModel>
#include <QList>

namespace db
{
class DataSet;
class Field;
} // namespace db

namespace ui
{

class DBGridColumn;
class DBGridColumns;

class DBGridModel : public QAbstractTableModel
{
public:
    DBGridModel(const DBGridColumns &columns, QObject *parent);

    // The data set to show (nullptr or closed: no rows).
    void setDataSet(db::DataSet *dataSet) { m_dataSet = dataSet; }
    // Rows that fit the grid: wholly, and counting a partly shown last one.
    void setCapacity(int wholeRows, int shownRows);

    // Counts rows and columns again and moves the window to show the current
    // row; the view's rows are rebuilt.
    void reload();
    // Moves the window, if needed, to show the current row; whether the
    // view's rows had to be rebuilt for it (their number changed).
    bool follow();
    // The values of a data set row changed.
    void rowChanged(int dataSetRow);
    // The indicator of the current row changed.
    void indicatorChanged();

    // First data set row of the window, and the data set row of a view row.
    int top() const { return m_top; }
    int dataSetRow(int viewRow) const { return m_top + viewRow; }
    int viewRow(int dataSetRow) const { return dataSetRow - m_top; }
    int dataSetRowCount() const { return m_rows.count(); }
    int currentDataSetRow() const { return m_rows.currentRow(); }
    int wholeRows() const { return m_wholeRows; }

    // The grid column shown in a view column, and the view column of one
    // (-1 when hidden).
    DBGridColumn *column(int viewColumn) const;
    int viewColumn(const DBGridColumn *column) const;
    // The field a view column shows; nullptr when none.
    db::Field *field(int viewColumn) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int wantedTop() const;
    int shownRowCount() const;
    QString displayText(int viewRow, db::Field *field) const;

    const DBGridColumns &m_columns;
    db::DataSet *m_dataSet = nullptr;
    mutable DataSetRows m_rows;
    QList<DBGridColumn *> m_visibleColumns;
    int m_top = 0;
    int m_wholeRows = 1;
    int m_shownRows = 1;
};

} // namespace ui
