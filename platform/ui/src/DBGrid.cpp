/*
 * Shows a data set's records in a table view and lets the user move through them, edit them and
 * add new ones. The model holds a window of rows, while the separate scroll bar stands for the
 * whole data set. Notices from the data set arrive through the link and refresh the model, the
 * current cell and the scroll bar. User actions go out as moves and edits on the data set, and the
 * view then follows its current row. m_syncing marks changes the grid makes itself, so that its
 * signal handlers do not take them for user input.
 */
#include "ui/DBGrid.h"

#include "DBGridDelegate.h"
#include "DBGridModel.h"
#include "DBGridView.h"

#include "db/DataLink.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "ui/Guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace ui
{

// The grid's link to its data source: the data set's notices become the
// grid's.
class DBGrid::Link : public db::DataLink
{
public:
    explicit Link(DBGrid &grid) : m_grid(grid) {}

protected:
    void activeChanged() override { m_grid.dataSetActiveChanged(); }
    void editingChanged() override { m_grid.editingChanged(); }
    void dataSetChanged() override { m_grid.dataSetChanged(); }
    void dataSetScrolled() override { m_grid.dataSetScrolled(); }
    // New fields need the columns bound again, just as opening or closing does.
    void layoutChanged() override { m_grid.dataSetActiveChanged(); }
    void recordChanged(db::Field *field) override { m_grid.recordChanged(field); }
    void updateData() override { m_grid.writePendingEdit(); }

private:
    DBGrid &m_grid;
};

namespace
{

// Rows of the same height, from the font.
int rowHeight(const QWidget &widget)
{
    return widget.fontMetrics().height() + 4;
}

} // namespace

// The model takes a reference to the columns, so m_columns has to be initialised before m_model.
DBGrid::DBGrid(QWidget *parent)
    : QFrame(parent), m_link(std::make_unique<Link>(*this)), m_columns(new DBGridColumns(this)),
      m_model(new DBGridModel(*m_columns, this)), m_view(new DBGridView(*this)),
      m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_scrollBar);
    // Focus given to the grid goes to the view.
    setFocusProxy(m_view);
    m_view->setModel(m_model);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowered so that the style's own minimum cannot make rows higher than the font asks.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight(*this));
    m_view->verticalHeader()->setFixedWidth(14);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->horizontalHeader()->setHighlightSections(false);
    // The number of rows that fit depends on the viewport's height, so its resizes are watched and
    // not those of the frame.
    m_view->viewport()->installEventFilter(this);
    m_scrollBar->setRange(0, 0);

    connectGuarded(m_columns, &DBGridColumns::changed, this, [this] { columnsChanged(); });
    // The view keeps its selection model as long as it keeps its model,
    // which is for good.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                currentCellChanged(current, previous);
            });
    // The value is a row of the data set and not of the view, so it can be passed to moveTo as it
    // is.
    connectGuarded(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncing)
            moveTo(value);
    });
    connectGuarded(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
                   [this](int section, int, int size) {
                       if (DBGridColumn *column = m_model->column(section); column && !m_syncing) {
                           // Without the blocker, storing the width would lead to columnsChanged
                           // and reload the grid while the user is still dragging.
                           const QSignalBlocker blocker(m_columns);
                           column->setWidth(size);
                       }
                   });
    connectGuarded(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        emit cellClicked(m_model->column(index.column()));
    });
    connectGuarded(m_view, &QTableView::doubleClicked, this, [this] { emit doubleClicked(); });
    applyOptions();
}

// The link is detached while the model and the view still exist, because its notices use both.
DBGrid::~DBGrid()
{
    m_link->setDataSource(nullptr);
}

db::DataSource *DBGrid::dataSource() const
{
    return m_link->dataSource();
}

void DBGrid::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
    rebuild();
}

// An entry is the field name, then the width and the title if they are set. The width's place
// stays empty when only a title is set, which gives "NAME", "NAME|80", "NAME|80|Title" or
// "NAME||Title". Default columns give an empty list, which setColumnList turns into default
// columns again.
QStringList DBGrid::columnList() const
{
    QStringList entries;
    if (m_columns->isDefault())
        return entries;
    for (int i = 0; i < m_columns->count(); ++i) {
        const DBGridColumn *column = m_columns->at(i);
        QString entry = column->fieldName();
        if (column->width() >= 0 || column->hasTitle())
            entry += u'|' + (column->width() >= 0 ? QString::number(column->width()) : QString());
        if (column->hasTitle())
            entry += u'|' + column->title();
        entries.append(entry);
    }
    return entries;
}

void DBGrid::setColumnList(const QStringList &entries)
{
    if (entries.isEmpty()) {
        m_columns->restoreDefaults();
        return;
    }
    // Blocked while the list is filled, so the grid is laid out once at the end and not for each
    // column.
    const QSignalBlocker blocker(m_columns);
    m_columns->clear();
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(u'|');
        DBGridColumn *column = m_columns->add(parts.value(0).trimmed());
        bool number = false;
        const int width = parts.value(1).trimmed().toInt(&number);
        // A missing, negative or unreadable width becomes -1, which stands for the default width.
        column->setWidth(number && width >= 0 ? width : -1);
        // All that follows the second bar belongs to the title, so "NAME|80|A|B" gives the title
        // "A|B".
        if (parts.size() > 2)
            column->setTitle(parts.mid(2).join(u'|'));
    }
    columnsChanged();
}

void DBGrid::setOptions(Options options)
{
    m_options = options;
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyOptions();
}

QFont DBGrid::titleFont() const
{
    return m_view->horizontalHeader()->font();
}

void DBGrid::setTitleFont(const QFont &font)
{
    m_view->horizontalHeader()->setFont(font);
}

// Brings the view in line with the options and the read-only state. It sets each property both
// ways, so it can run again after any change.
void DBGrid::applyOptions()
{
    const bool editing = editable();
    m_view->setEditTriggers(
        editing ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                      QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                : QAbstractItemView::NoEditTriggers);
    m_view->horizontalHeader()->setVisible(m_options.testFlag(Option::Titles));
    m_view->verticalHeader()->setVisible(m_options.testFlag(Option::Indicator));
    m_view->horizontalHeader()->setSectionResizeMode(
        m_options.testFlag(Option::ColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_view->setShowGrid(m_options.testFlag(Option::Lines));
    m_view->setTabKeyNavigation(m_options.testFlag(Option::Tabs));
    m_view->setSelectionBehavior(m_options.testFlag(Option::RowSelect)
                                     ? QAbstractItemView::SelectRows
                                     : QAbstractItemView::SelectItems);
    // Without the option the selection is painted like any cell while the
    // grid has no focus.
    QPalette palette = m_view->palette();
    const QPalette standard = m_view->style()->standardPalette();
    // Only the inactive brushes are written, and they come from brushes this loop leaves alone.
    // Turning the option on again therefore brings the selection colours back.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const QBrush shown = palette.brush(QPalette::Active, role);
        const QBrush hidden = standard.brush(
            QPalette::Inactive, role == QPalette::Highlight ? QPalette::Base : QPalette::Text);
        palette.setBrush(QPalette::Inactive, role,
                         m_options.testFlag(Option::AlwaysShowSelection) ? shown : hidden);
    }
    m_view->setPalette(palette);
}

DBGridColumn *DBGrid::selectedColumn() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_model->column(current.column()) : nullptr;
}

// Counts in the grid's own column list, which need not match the view's column numbers;
// setSelectedIndex maps the index back through viewColumn.
int DBGrid::selectedIndex() const
{
    const DBGridColumn *column = selectedColumn();
    return column ? column->index() : -1;
}

void DBGrid::setSelectedIndex(int index)
{
    const int viewColumn = m_model->viewColumn(m_columns->at(index));
    const int row = m_model->viewRow(m_model->currentDataSetRow());
    if (viewColumn < 0)
        return;
    // Kept even when no row can be made current now, so that showCurrentRow picks this column once
    // there is one.
    m_currentColumn = viewColumn;
    if (row >= 0 && row < m_model->rowCount())
        m_view->setCurrentIndex(m_model->index(row, viewColumn));
}

db::Field *DBGrid::selectedField() const
{
    const DBGridColumn *column = selectedColumn();
    return column ? column->field() : nullptr;
}

int DBGrid::topRow() const
{
    return m_model->top();
}

int DBGrid::visibleRowCount() const
{
    return m_model->rowCount();
}

// The row counts from the top of the visible window, the column in the grid's own list.
QString DBGrid::cellText(int visibleRow, int column) const
{
    const int viewColumn = m_model->viewColumn(m_columns->at(column));
    return m_model->data(m_model->index(visibleRow, viewColumn), Qt::DisplayRole).toString();
}

// The search begins with the widget itself, so a grid is its own answer and a cell editor finds
// the grid around it.
DBGrid *DBGrid::containing(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<DBGrid *>(const_cast<QWidget *>(w)))
            return grid;
    }
    return nullptr;
}

QTableView *DBGrid::view() const
{
    return m_view;
}

QScrollBar *DBGrid::rowScrollBar() const
{
    return m_scrollBar;
}

// --- data set -> grid

void DBGrid::dataSetActiveChanged()
{
    rebuild();
}

void DBGrid::dataSetChanged()
{
    // Reloading can move the view's current cell, which must not be taken for a move by the user.
    m_syncing = true;
    m_model->setDataSet(m_link->active() ? m_link->dataSet() : nullptr);
    m_model->reload();
    m_syncing = false;
    showCurrentRow();
}

void DBGrid::dataSetScrolled()
{
    // The open editor belongs to the row that was left, so it closes before another row becomes
    // current.
    m_view->closeOpenEditor();
    const int before = m_model->top();
    showCurrentRow();
    // If the window did not slide, the same rows are shown with another one current, and a repaint
    // is asked for here.
    if (m_model->top() == before)
        m_view->viewport()->update();
}

void DBGrid::recordChanged(db::Field *field)
{
    m_model->rowChanged(m_model->currentDataSetRow());
    const DBGridColumn *column = selectedColumn();
    // A null field stands for the whole record. A change to a field other than the selected
    // column's leaves the open editor alone.
    if (!field || (column && column->field() == field))
        m_view->delegate()->refreshOpenEditor();
}

void DBGrid::editingChanged()
{
    m_model->indicatorChanged();
}

void DBGrid::writePendingEdit()
{
    m_view->commitOpenEditor();
}

// Columns and rows again, after the data source, its data set's fields or
// the columns changed.
void DBGrid::rebuild()
{
    // The order matters: the model reloads from columns that are already bound, and the widths
    // need the column count of the reloaded model.
    m_columns->bind(m_link->active() ? m_link->dataSet() : nullptr, true);
    dataSetChanged();
    applyColumnWidths();
}

void DBGrid::columnsChanged()
{
    // A change signal raised by bind would lead straight back into this function.
    const QSignalBlocker blocker(m_columns);
    m_columns->bind(m_link->active() ? m_link->dataSet() : nullptr);
    dataSetChanged();
    applyColumnWidths();
}

void DBGrid::applyColumnWidths()
{
    // Without the flag, sectionResized would store a default width in the column as if the user
    // had chosen it, and the column would no longer follow its field or title.
    m_syncing = true;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const DBGridColumn *column = m_model->column(i);
        m_view->horizontalHeader()->resizeSection(
            i, column->width() >= 0 ? column->width() : defaultColumnWidth(*column));
    }
    m_syncing = false;
}

// The field's display width in digits, at least the title's width.
int DBGrid::defaultColumnWidth(const DBGridColumn &column) const
{
    const QFontMetrics metrics = fontMetrics();
    // A column without a field counts as 10 characters. With digits 7 pixels wide that makes 10 *
    // 7 + 6 = 76; a title 90 pixels wide needs 100 and wins.
    const int characters = column.field() ? column.field()->displayWidth() : 10;
    const int data = characters * metrics.horizontalAdvance(QLatin1Char('0')) + 6;
    const int title =
        m_view->horizontalHeader()->fontMetrics().horizontalAdvance(column.title()) + 10;
    return std::max(data, title);
}

// The window follows the data set's current row, which becomes the view's
// current row (in the column that was current), and the scroll bar shows
// where it is.
void DBGrid::showCurrentRow()
{
    m_syncing = true;
    const int column = std::max(m_currentColumn, 0);
    if (m_model->follow())
        applyColumnWidths();
    const int row = m_model->viewRow(m_model->currentDataSetRow());
    if (row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0) {
        // There may be fewer columns than when the column was remembered: with 5 remembered and 3
        // left, column 2 becomes current.
        const QModelIndex index = m_model->index(row, std::min(column, m_model->columnCount() - 1));
        // The cell may already be current although the data set has moved, as when the window slid
        // under it. The selection can then stay, and only the row indicator is renewed.
        if (index != m_view->currentIndex())
            m_view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect |
                           (m_options.testFlag(Option::RowSelect) ? QItemSelectionModel::Rows
                                                                  : QItemSelectionModel::NoUpdate));
        else
            m_model->indicatorChanged();
    }
    updateScrollBar();
    m_syncing = false;
}

void DBGrid::updateScrollBar()
{
    // Both the new range and the new value can raise valueChanged, which would come back as a move
    // of the data set.
    const QSignalBlocker blocker(m_scrollBar);
    const int rows = m_model->dataSetRowCount();
    // Values are row numbers from 0: 50 records give 0 to 49, and an empty data set gives 0 to 0.
    m_scrollBar->setRange(0, std::max(rows - 1, 0));
    m_scrollBar->setPageStep(m_model->wholeRows());
    m_scrollBar->setValue(std::max(m_model->currentDataSetRow(), 0));
    m_scrollBar->setEnabled(rows > m_model->wholeRows());
}

void DBGrid::updateCapacity()
{
    const int height = m_view->viewport()->height();
    const int row = m_view->verticalHeader()->defaultSectionSize();
    // A row cut off at the bottom is shown but not counted as whole. A height of 105 with rows of
    // 20 gives 5 whole rows and 6 in all. At least one whole row is assumed, even in a viewport
    // lower than a row.
    const int whole = std::max(height / row, 1);
    m_syncing = true;
    m_model->setCapacity(whole, whole + (height % row ? 1 : 0));
    applyColumnWidths();
    m_syncing = false;
    showCurrentRow();
}

// Rows are as high as the font asks.
void DBGrid::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // The viewport may keep its size while another number of rows now fits, so the capacity is
    // worked out here and not left to a resize.
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight(*m_view));
    updateCapacity();
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        updateCapacity();
    return QFrame::eventFilter(watched, event);
}

// --- grid -> data set

void DBGrid::currentCellChanged(const QModelIndex &current, const QModelIndex &)
{
    // Changes made by the grid while it follows the data set end here; the rest comes from the
    // user or from setSelectedIndex.
    if (m_syncing || !current.isValid())
        return;
    m_currentColumn = current.column();
    // Worked out before the move, which can slide the window so that the same view row stands for
    // another record.
    const int target = m_model->dataSetRow(current.row());
    if (target != m_model->currentDataSetRow())
        runGuarded(this, [&] { moveTo(target); });
    // The view shows the data set's row, whether the move went through or not.
    showCurrentRow();
}

// Turns a row into a distance: from row 4 to row 9 is a move by 5.
void DBGrid::moveTo(int dataSetRow)
{
    moveBy(dataSetRow - m_model->currentDataSetRow());
}

// An untouched new record is dropped rather than posted when the user moves
// off it.
void DBGrid::moveBy(int distance)
{
    db::DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (!set || distance == 0)
        return;
    // The editor's text is written first, so that it goes with the record being left and counts in
    // the modified() test below.
    m_view->commitOpenEditor();
    if (set->state() == db::DataSetState::Insert && !set->modified()) {
        m_view->closeOpenEditor();
        // The cancel takes the place of the move, and the distance is not applied afterwards.
        set->cancel();
        return;
    }
    set->moveBy(distance);
}

void DBGrid::moveToEnd(bool last)
{
    db::DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (!set)
        return;
    if (last)
        set->last();
    else
        set->first();
}

// The data set is tested first, so the data source is asked only when the link is active.
bool DBGrid::canAddRecords() const
{
    const db::DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    return set && editable() && !m_link->readOnly() && set->canModify() && dataSource()->autoEdit();
}

void DBGrid::appendOrMoveDown()
{
    db::DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (!set)
        return;
    // With 10 records, row 9 is the last. An empty data set counts as standing on its last row
    // too, because the comparison is then with -1.
    const bool lastRow = m_model->currentDataSetRow() >= m_model->dataSetRowCount() - 1;
    if (!lastRow) {
        moveBy(1);
        return;
    }
    // Going down from an untouched new record does nothing, so repeated calls do not pile up empty
    // records.
    if (set->state() == db::DataSetState::Insert && !set->modified())
        return;
    if (canAddRecords())
        set->append();
}

void DBGrid::insertRecord()
{
    if (canAddRecords())
        m_link->dataSet()->insert();
}

// Outside Edit and Insert there is nothing to cancel, and the data set is left alone.
void DBGrid::cancelEdit()
{
    db::DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (set && (set->state() == db::DataSetState::Edit || set->state() == db::DataSetState::Insert))
        set->cancel();
}

// Drops only a new record without changes, and only with CancelOnExit set; a record with input is
// kept for the user to post or cancel.
void DBGrid::leaveGrid()
{
    db::DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (set && m_options.testFlag(Option::CancelOnExit) &&
        set->state() == db::DataSetState::Insert && !set->modified())
        set->cancel();
}

// --- cell editing

// Selecting whole rows leaves no cell to edit.
bool DBGrid::editable() const
{
    return !m_readOnly && m_options.testFlag(Option::Editing) &&
           !m_options.testFlag(Option::RowSelect);
}

// The grid, the link, the column, the data set and the field must all allow the change. Unless
// editing has already begun, the data source must also be allowed to start it by itself.
bool DBGrid::canEditCell(int viewColumn) const
{
    const DBGridColumn *column = m_model->column(viewColumn);
    const db::DataSet *set = m_link->active() ? m_link->dataSet() : nullptr;
    if (!set || !column || !column->field() || column->readOnly() || m_readOnly ||
        m_link->readOnly() || !editable())
        return false;
    if (!set->canModify() || !column->field()->canModify())
        return false;
    return m_link->editing() || dataSource()->autoEdit();
}

bool DBGrid::startCellEdit()
{
    return m_link->edit();
}

// The text stays empty without a field or when reading it throws.
QString DBGrid::cellEditText(int viewColumn) const
{
    db::Field *field = m_model->field(viewColumn);
    QString text;
    if (field)
        runGuarded(this, [&] { text = field->editText(); });
    return text;
}

// The edit must have begun before the field is set; if it is refused, the text is dropped. Errors
// from setText are not caught here and reach the caller.
void DBGrid::writeCell(int viewColumn, const QString &text)
{
    db::Field *field = m_model->field(viewColumn);
    if (field && startCellEdit())
        field->setText(text);
}

bool DBGrid::hasEllipsis(int viewColumn) const
{
    const DBGridColumn *column = m_model->column(viewColumn);
    return column && column->buttonStyle() == DBGridColumn::ButtonStyle::Ellipsis;
}

} // namespace ui
