/*
 * Turns the table's keys, wheel and focus changes into calls on the owning grid, each made through
 * runGuarded. The grid moves the data set first, and the table then takes whatever current cell
 * results. Column moves and cell editing fall through to QTableView, except at the end of a row,
 * where atRowEnd() decides that Tab hands the focus on instead.
 */
#include "DBGridView.h"

#include "DBGridDelegate.h"
#include "DBGridModel.h"

#include "ui/DBGrid.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

namespace ui
{

DBGridView::DBGridView(DBGrid &grid)
    : QTableView(&grid), m_grid(grid), m_delegate(new DBGridDelegate(grid))
{
    setItemDelegate(m_delegate);
    // The model holds just the rows on screen, so the table's own bar would range over that window
    // and not over the data set.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
}

void DBGridView::commitOpenEditor()
{
    if (DBGridCellEditor *editor = m_delegate->openEditor())
        commitData(editor);
}

void DBGridView::closeOpenEditor()
{
    if (DBGridCellEditor *editor = m_delegate->openEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QModelIndex DBGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers & Qt::ControlModifier;
    bool handled = true;
    runGuarded(&m_grid, [&] {
        switch (action) {
        case MoveUp:
            m_grid.moveBy(-1);
            break;
        case MoveDown:
            m_grid.appendOrMoveDown();
            break;
        case MovePageUp:
            // A page is the number of wholly visible rows, so a partly shown last row is not
            // counted.
            m_grid.moveBy(-m_grid.m_model->wholeRows());
            break;
        case MovePageDown:
            m_grid.moveBy(m_grid.m_model->wholeRows());
            break;
        case MoveHome:
        case MoveEnd:
            // Without Ctrl, Home and End move within the row, which is left to the table.
            if (control)
                m_grid.moveToEnd(action == MoveEnd);
            else
                handled = false;
            break;
        default:
            handled = false;
        }
    });
    if (!handled)
        return QTableView::moveCursor(action, modifiers);
    // The grid has already made the data set's row current.
    return currentIndex();
}

void DBGridView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        runGuarded(&m_grid, [this] { m_grid.insertRecord(); });
        event->accept();
        return;
    }
    // While a cell is being edited Escape is not taken here, so that it does not cancel the whole
    // record.
    if (event->key() == Qt::Key_Escape && state() != EditingState) {
        runGuarded(&m_grid, [this] { m_grid.cancelEdit(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DBGridView::atRowEnd(bool next) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return true;
    const QHeaderView *header = horizontalHeader();
    const int step = next ? 1 : -1;
    // Walks the columns as displayed, since they may be reordered, and skips hidden ones. With
    // three columns, the last hidden and the second current, Tab finds nothing further and the row
    // counts as ended.
    for (int visual = header->visualIndex(current.column()) + step;
         visual >= 0 && visual < header->count(); visual += step)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return false;
    return true;
}

bool DBGridView::focusNextPrevChild(bool next)
{
    // At the row's end the table's version is bypassed, because it would treat Tab as a cell move
    // and wrap to another row.
    if (tabKeyNavigation() && !atRowEnd(next))
        return QTableView::focusNextPrevChild(next);
    return QWidget::focusNextPrevChild(next);
}

// Tab in a cell's editor writes the cell and moves to the next one, or out
// of the grid from the row's last cell.
void DBGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && atRowEnd(next)) {
        // NoHint keeps the table from opening an editor in another row; the editor is closed
        // before the focus moves on.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QWidget::focusNextPrevChild(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// The wheel moves the data set by the lines the desktop scrolls per step.
void DBGridView::wheelEvent(QWheelEvent *event)
{
    // Fine-grained wheels send less than a step (120) at a time, so the rest is carried over.
    // Three events of 50 add up to 150: one step, with 30 kept.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        runGuarded(&m_grid, [&] { m_grid.moveBy(-steps * QApplication::wheelScrollLines()); });
    event->accept();
}

void DBGridView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    const QWidget *now = QApplication::focusWidget();
    // Focus going to a child, such as a cell's editor, is still inside the grid.
    if (now && (now == this || isAncestorOf(now)))
        return;
    // Opening a popup or switching windows does not count as leaving.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    runGuarded(&m_grid, [this] { m_grid.leaveGrid(); });
}

} // namespace ui
