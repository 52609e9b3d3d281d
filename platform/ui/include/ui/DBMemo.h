#pragma once
// A memo bound to a text field: it shows the field's whole text; typing
// edits the record (see DBFieldControl), Escape brings the field's text
// back, and the text is written into the field when the control is left or
// the record posted.

#include "ui/DBFieldControl.h"
#include "ui/UiExport.h"

#include <QPlainTextEdit>

namespace ui
{

class LURIEN_UI_EXPORT DBMemo : public QPlainTextEdit, public DBFieldControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    explicit DBMemo(QWidget *parent = nullptr);

    using DBFieldControl::readOnly;
    using DBFieldControl::setReadOnly;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

    void showField() override;
    void writeField() override;
    void editingChanged() override;

private:
    bool m_showing = false;
};

} // namespace ui
