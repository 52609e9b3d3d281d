/*
 * Opens a line edit over a grid cell and carries text between it and the grid. createEditor()
 * notes the open editor and its column, showFieldText() fills it from the grid, and setModelData()
 * hands the typed text to writeCell() without using the model. The line edit's modified flag
 * decides whether there is anything to write, so each fill from the field clears it.
 */
#include "DBGridDelegate.h"

#include "ui/DBGrid.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

namespace ui
{

DBGridCellEditor::DBGridCellEditor(QWidget *parent, bool ellipsis) : QLineEdit(parent)
{
    setFrame(false);
    if (!ellipsis)
        return;
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("EllipsisButton"));
    m_button->setText(QStringLiteral("..."));
    // A click on the button leaves the keyboard focus in the line edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (onButtonClicked)
            onButtonClicked();
    });
}

void DBGridCellEditor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter gets here because the delegate's eventFilter() lets it pass, and it does what a
    // click on the button does.
    if (m_button && enter && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        if (onButtonClicked)
            onButtonClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBGridCellEditor::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    if (!m_button)
        return;
    const int side = height();
    // The button is a square at the right end: in an editor 120 wide and 20 high it starts at 100,
    // and the text margin of 20 keeps the text from running under it.
    m_button->setGeometry(width() - side, 0, side, side);
    setTextMargins(0, 0, side, 0);
}

DBGridDelegate::DBGridDelegate(DBGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    // With no editor returned, the view opens none for this cell.
    if (!m_grid.canEditCell(index.column()))
        return nullptr;
    auto *editor = new DBGridCellEditor(parent, m_grid.hasEllipsis(index.column()));
    editor->onButtonClicked = [this] { emit m_grid.editButtonClicked(); };
    // The first change of the text starts editing the record; when the
    // data set refuses, the field's text comes back.
    connect(editor, &QLineEdit::textEdited, editor, [this, editor, index] {
        // Stays false unless startCellEdit() returned true, so a call that did not finish counts
        // as a refusal.
        bool editing = false;
        runGuarded(&m_grid, [&] { editing = m_grid.startCellEdit(); });
        if (!editing) {
            QApplication::beep();
            // setText() does not emit textEdited, so putting the text back does not run this
            // handler again.
            showFieldText(editor, index.column());
        }
    });
    m_editor = editor;
    m_editorColumn = index.column();
    return editor;
}

void DBGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Destroying some other editor must not wipe the note of the one open now.
    if (editor == m_editor) {
        m_editor = nullptr;
        m_editorColumn = -1;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    showFieldText(static_cast<DBGridCellEditor *>(editor), index.column());
}

void DBGridDelegate::showFieldText(DBGridCellEditor *editor, int viewColumn) const
{
    editor->setText(m_grid.cellEditText(viewColumn));
    // Marks the text as the field's own, so that setModelData() skips it until the user types.
    editor->setModified(false);
    editor->selectAll();
}

void DBGridDelegate::refreshOpenEditor()
{
    if (m_editor)
        showFieldText(m_editor, m_editorColumn);
}

void DBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                  const QModelIndex &index) const
{
    auto *cell = static_cast<DBGridCellEditor *>(editor);
    if (!cell->isModified())
        return;
    const QString text = cell->text();
    // Cleared before the write, so another commit without new typing in between writes nothing.
    cell->setModified(false);
    runGuarded(&m_grid, [&] { m_grid.writeCell(index.column(), text); });
}

bool DBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto *editor = qobject_cast<QLineEdit *>(object);
        // Returning false leaves the key to the editor's keyPressEvent(); the base filter would
        // take Enter as the end of editing.
        if (enter && (key->modifiers() & Qt::ControlModifier) && editor && editor == m_editor &&
            m_editor->button())
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void DBGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

} // namespace ui
