#pragma once
// An edit bound to a field: it shows the field's display text, and its edit
// text while it has the focus; typing edits the record (see DBFieldControl),
// Escape brings the field's value back, and the text is written into the
// field with setText when the control is left or the record posted. Text
// fields limit the length to their size.

#include "ui/DBFieldControl.h"
#include "ui/UiExport.h"

#include <QLineEdit>

namespace ui
{

class LURIEN_UI_EXPORT DBEdit : public QLineEdit, public DBFieldControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    explicit DBEdit(QWidget *parent = nullptr);

    using DBFieldControl::readOnly;
    using DBFieldControl::setReadOnly;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    void showField() override;
    void writeField() override;
    void editingChanged() override;
};

} // namespace ui
