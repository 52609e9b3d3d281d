#pragma once
// The table inside a data grid. Moving between rows (arrows, pages, Ctrl+Home
// and Ctrl+End, the wheel) moves the data set, which brings the grid's rows
// along; moving between columns stays the table's own. Insert and Escape are
// the grid's, and leaving the table tells the grid.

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

private:
    DBGrid &m_grid;
    DBGridDelegate *m_delegate;
    int m_wheelRemainder = 0;
};

} // namespace ui
