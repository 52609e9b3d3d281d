#pragma once
// The table inside a data grid. Moving between rows (arrows, pages, Ctrl+Home
// and Ctrl+End, the wheel) moves the data set, which brings the grid's rows
// along; moving between columns stays the table's own. Insert and Escape are
// the grid's, and leaving the table tells the grid. Tab moves along the
// current row and, past its last cell (Shift+Tab: its first), on to the next
// control: the grid never keeps the focus.

#include <QTableView>

namespace ui
{

class DBGrid;
class DBGridDelegate;

class DBGridView : public QTableView
{
public:
    explicit DBGridView(DBGrid &grid);

    DBGridDelegate *delegate() const { return m_delegate; }
    // Writes the open cell editor's change into its field.
    void commitOpenEditor();
    // Closes the open cell editor without writing it.
    void closeOpenEditor();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Whether the current cell is the last of its row that is shown (the
    // first when not `next`), or there is none: Tab then leaves the grid.
    bool atRowEnd(bool next) const;

    DBGrid &m_grid;
    DBGridDelegate *m_delegate;
    int m_wheelRemainder = 0;
};

} // namespace ui
