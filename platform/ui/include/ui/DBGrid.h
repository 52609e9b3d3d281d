#pragma once
// The data grid: shows the rows of a data source's data set in columns and
// edits them in place. The grid's current row is the data set's current
// record both ways: clicking a row or moving with the keys moves the data
// set, and moving the data set (next, locate, ...) moves the grid's current
// row into view. Typing into a cell puts the data set into edit state
// (through the source's autoEdit) and the cell's text is written into the
// field when the cell editor closes; moving to another row posts the edit,
// Escape cancels it. Down on the last row appends a record and Insert
// inserts one, where the grid may edit.
//
// Rows are read from the data set as they are painted: the grid keeps only
// the rows on screen, and its vertical scroll bar stands for the data set's
// position, so the grid costs the same over ten rows or a million.
//
//   auto *grid = new ui::DBGrid(form);
//   grid->setDataSource(source);
//   grid->columns()->add("COD_CUEN")->setTitle("Cuenta");
//   grid->columns()->add("RUT_FILE")->setButtonStyle(ui::DBGridColumn::ButtonStyle::Ellipsis);
//   ui::connectGuarded(grid, &ui::DBGrid::editButtonClicked, form, [..] { ... });
//
// A form's stored definition gives the columns as the columnList property
// (see setColumnList).

#include "ui/DBGridColumns.h"
#include "ui/UiExport.h"

#include <QFlags>
#include <QFont>
#include <QFrame>
#include <QStringList>

#include <memory>

class QScrollBar;
class QTableView;

namespace db
{
class DataSource;
class Field;
} // namespace db

namespace ui
{

class DBGridModel;
class DBGridView;

class LURIEN_UI_EXPORT DBGrid : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(Options options READ options WRITE setOptions)
    Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont)
    Q_PROPERTY(QStringList columnList READ columnList WRITE setColumnList)

public:
    enum class Option {
        Editing = 0x1,              // cells can be edited in place
        Titles = 0x2,               // column titles shown
        Indicator = 0x4,            // the row indicator shown at the left
        ColumnResize = 0x8,         // the user may resize columns
        Lines = 0x10,               // lines between cells
        Tabs = 0x20,                // Tab moves along the row's cells, then out of the grid
        RowSelect = 0x40,           // the whole current row is selected; no cell editing
        AlwaysShowSelection = 0x80, // the selection shows while the grid has no focus
        CancelOnExit = 0x100,       // leaving the grid cancels an untouched new record
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)
    static constexpr Options DefaultOptions{0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100};

    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    db::DataSource *dataSource() const;
    // The grid leaves a data source that is destroyed.
    void setDataSource(db::DataSource *source);

    DBGridColumns *columns() const { return m_columns; }
    // The columns as a stored form definition gives them, one entry each:
    // "FIELD", "FIELD|width" or "FIELD|width|title" (an empty or negative
    // width: the field's). An empty list: the default columns.
    QStringList columnList() const;
    void setColumnList(const QStringList &entries);

    Options options() const { return m_options; }
    void setOptions(Options options);
    // No editing at all, whatever the options and the data set say.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    QFont titleFont() const;
    void setTitleFont(const QFont &font);

    // The column of the current cell (nullptr when the grid has none), its
    // position among columns(), and its field.
    DBGridColumn *selectedColumn() const;
    int selectedIndex() const;
    void setSelectedIndex(int index);
    db::Field *selectedField() const;

    // Rows on screen: the first one's position in the data set (0-based) and
    // how many there are.
    int topRow() const;
    int visibleRowCount() const;
    // The text a row on screen shows in a column (for tests and pictures).
    QString cellText(int visibleRow, int column) const;

    // Whether the widget is a grid's or a part of one (its cells, its cell
    // editor), as a form asks of the control holding the focus.
    static DBGrid *containing(const QWidget *widget);

    // The table inside the grid; its model holds the rows on screen.
    QTableView *view() const;
    // The scroll bar that stands for the data set's position.
    QScrollBar *rowScrollBar() const;

signals:
    // The ellipsis button of the current cell's editor was pressed (or
    // Ctrl+Enter typed in it).
    void editButtonClicked();
    // A cell was clicked; a cell was double-clicked.
    void cellClicked(ui::DBGridColumn *column);
    void doubleClicked();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DBGridView;
    friend class DBGridDelegate;
    class Link;

    // Data set -> grid.
    void dataSetActiveChanged();
    void dataSetChanged();
    void dataSetScrolled();
    void recordChanged(db::Field *field);
    void editingChanged();
    void writePendingEdit();
    // Grid -> data set.
    void moveTo(int dataSetRow);
    void moveBy(int distance);
    void moveToEnd(bool last);
    bool canAddRecords() const;
    void appendOrMoveDown();
    void insertRecord();
    void cancelEdit();
    void leaveGrid();

    // Cell editing, for the delegate.
    bool editable() const;
    bool canEditCell(int viewColumn) const;
    bool startCellEdit();
    QString cellEditText(int viewColumn) const;
    void writeCell(int viewColumn, const QString &text);
    bool hasEllipsis(int viewColumn) const;

    void columnsChanged();
    void rebuild();
    void showCurrentRow();
    void updateScrollBar();
    void updateCapacity();
    void applyOptions();
    void applyColumnWidths();
    int defaultColumnWidth(const DBGridColumn &column) const;
    void currentCellChanged(const QModelIndex &current, const QModelIndex &previous);

    std::unique_ptr<Link> m_link;
    DBGridColumns *m_columns;
    DBGridModel *m_model;
    DBGridView *m_view;
    QScrollBar *m_scrollBar;
    Options m_options = DefaultOptions;
    bool m_readOnly = false;
    // The view column of the current cell, kept while the view's rows are
    // rebuilt.
    int m_currentColumn = 0;
    // The grid itself is moving the view or the data set: notices that
    // come back from the move are not moves of the user.
    bool m_syncing = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::Options)

} // namespace ui
