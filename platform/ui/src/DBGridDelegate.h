#pragma once
// The in-place editor of a data grid's cells: a line edit over the cell,
// with an ellipsis button at its right for the columns that ask for one. The
// first keystroke into it puts the data set into edit state (refused, the
// text goes back, when the data set cannot be edited); its text is written
// into the field when the editor closes with a change (Enter, Tab, leaving
// the cell, posting the record).

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QToolButton;

namespace ui
{

class DBGrid;

class DBGridCellEditor : public QLineEdit
{
public:
    DBGridCellEditor(QWidget *parent, bool ellipsis);

    std::function<void()> onButtonClicked;
    QToolButton *button() const { return m_button; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button = nullptr;
};

class DBGridDelegate : public QStyledItemDelegate
{
public:
    explicit DBGridDelegate(DBGrid &grid);

    // The editor open now, if any.
    DBGridCellEditor *openEditor() const { return m_editor; }
    // Shows the field's text again in the open editor.
    void refreshOpenEditor();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    // Ctrl+Enter belongs to the editor's button, not to closing the editor.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void showFieldText(DBGridCellEditor *editor, int viewColumn) const;

    DBGrid &m_grid;
    mutable QPointer<DBGridCellEditor> m_editor;
    mutable int m_editorColumn = -1;
};

} // namespace ui
