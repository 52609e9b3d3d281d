/*
 * Works out which data set rows the grid's window covers and answers the view's questions about
 * them. A view row plus m_top gives the data set row, m_rows turns that into a record, and
 * displayText() reads the field from it. setCapacity(), reload() and follow() take their new m_top
 * from wantedTop(). The visible columns are plain pointers gathered by reload(), so it has to run
 * again after columns are added, removed, shown or hidden, before the view asks for them.
 */
#include "DBGridModel.h"

#include "ui/DBGridColumns.h"

#include "db/DataSet.h"

#include <algorithm>
#include <exception>

namespace ui
{

DBGridModel::DBGridModel(const DBGridColumns &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

void DBGridModel::setCapacity(int wholeRows, int shownRows)
{
    // With no whole row, wantedTop() would push the current row off the top: top 5 and current row
    // 5 would give 6.
    wholeRows = std::max(wholeRows, 1);
    shownRows = std::max(shownRows, wholeRows);
    if (wholeRows == m_wholeRows && shownRows == m_shownRows)
        return;
    beginResetModel();
    m_wholeRows = wholeRows;
    m_shownRows = shownRows;
    // Comes after the new capacity is stored, because wantedTop() reads m_wholeRows.
    m_top = wantedTop();
    endResetModel();
}

void DBGridModel::reload()
{
    beginResetModel();
    // Reset first, since wantedTop() below needs the new row count and current row.
    m_rows.reset(m_dataSet);
    m_visibleColumns.clear();
    for (int i = 0; i < m_columns.count(); ++i) {
        if (m_columns.at(i)->visible())
            m_visibleColumns.append(m_columns.at(i));
    }
    m_top = wantedTop();
    endResetModel();
}

bool DBGridModel::follow()
{
    const int top = wantedTop();
    if (top == m_top)
        return false;
    // Counted while m_top still holds the old position, to compare with the count at the new one.
    const int rows = shownRowCount();
    // With 100 rows, 9 whole and 10 shown, moving from top 0 to 50 keeps 10 rows on screen. Moving
    // to 91, the last possible top, leaves 9, and the view has to be reset.
    if (rows == std::clamp(m_rows.count() - top, 0, m_shownRows)) {
        // The same number of rows on screen: only what they show changes.
        m_top = top;
        if (rows > 0 && !m_visibleColumns.isEmpty())
            emit dataChanged(index(0, 0), index(rows - 1, int(m_visibleColumns.size()) - 1));
        indicatorChanged();
        return false;
    }
    beginResetModel();
    m_top = top;
    endResetModel();
    return true;
}

// The window keeps its place unless the current row left it, and is never
// left half empty while rows above it could fill it.
int DBGridModel::wantedTop() const
{
    int top = m_top;
    const int current = m_rows.currentRow();
    // Moves no further than needed: with top 10 and 5 whole rows, current row 8 gives top 8, and
    // row 17 gives 13, which makes it the last whole row. A negative current row leaves the window
    // where it is.
    if (current >= 0) {
        if (current < top)
            top = current;
        else if (current >= top + m_wholeRows)
            top = current - m_wholeRows + 1;
    }
    // With 12 rows and 5 whole ones the top is at most 7; when all rows fit it is 0.
    return std::clamp(top, 0, std::max(0, m_rows.count() - m_wholeRows));
}

int DBGridModel::shownRowCount() const
{
    return std::clamp(m_rows.count() - m_top, 0, m_shownRows);
}

void DBGridModel::rowChanged(int dataSetRow)
{
    const int row = viewRow(dataSetRow);
    // A row outside the window needs no repaint, and without visible columns there is no last cell
    // to name.
    if (row < 0 || row >= shownRowCount() || m_visibleColumns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_visibleColumns.size()) - 1));
}

void DBGridModel::indicatorChanged()
{
    // With no rows the last section would be -1, so nothing is emitted.
    if (const int rows = shownRowCount(); rows > 0)
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

DBGridColumn *DBGridModel::column(int viewColumn) const
{
    return viewColumn >= 0 && viewColumn < m_visibleColumns.size() ? m_visibleColumns[viewColumn]
                                                                   : nullptr;
}

int DBGridModel::viewColumn(const DBGridColumn *column) const
{
    // The cast only fits the list's element type; the column is looked up by address and not
    // changed.
    return int(m_visibleColumns.indexOf(const_cast<DBGridColumn *>(column)));
}

db::Field *DBGridModel::field(int viewColumn) const
{
    const DBGridColumn *shown = column(viewColumn);
    return shown ? shown->field() : nullptr;
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownRowCount();
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visibleColumns.size());
}

QString DBGridModel::displayText(int viewRow, db::Field *field) const
{
    const db::RecordId record = m_rows.recordAt(dataSetRow(viewRow));
    if (record == db::InvalidRecord)
        return QString();
    QString text;
    // A display handler that raises leaves the cell blank: painting must
    // never throw.
    try {
        m_dataSet->readRecord(record, [&] { text = field->displayText(); });
    } catch (const std::exception &) {
        text.clear();
    }
    return text;
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has column -1, for which field() gives nullptr, so this can come before the
    // isValid() test.
    db::Field *shown = field(index.column());
    if (!index.isValid() || !shown || !m_dataSet || !m_dataSet->active())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), shown);
    case Qt::TextAlignmentRole: {
        const bool number =
            db::isIntegerType(shown->dataType()) || db::isFloatType(shown->dataType());
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

// The indicator column marks the current row: a triangle while browsing, an
// I while editing, a star while inserting.
QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const DBGridColumn *shown = column(section);
        if (role == Qt::DisplayRole && shown)
            return shown->title();
        return {};
    }
    // A section counts from the top of the window: with m_top 20 and current row 23 the mark
    // stands in section 3.
    if (role != Qt::DisplayRole || !m_dataSet || dataSetRow(section) != m_rows.currentRow())
        return QString();
    switch (m_dataSet->state()) {
    case db::DataSetState::Edit:
        return QStringLiteral("I");
    case db::DataSetState::Insert:
        return QStringLiteral("*");
    default:
        return QStringLiteral("▶");
    }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every cell is reported editable; whether an editor really opens is decided by canEditCell()
    // in the delegate's createEditor().
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace ui
