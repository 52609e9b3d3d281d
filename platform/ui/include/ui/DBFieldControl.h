#pragma once
// What every control bound to one field has: its data source and field name,
// its own read-only setting, and the behaviour of a data-aware control. A
// control shows its field whenever the record changes; a change by the user
// first puts the data set into edit state (through the source's autoEdit)
// and is refused, the field's value shown again, when that cannot be done
// (data set read-only or closed, field read-only, control read-only). A
// typed change is written into the field when the record is posted and when
// the control loses the focus (a write that fails keeps the focus there); a
// click or a choice from a list is written at once.

#include "ui/UiExport.h"

#include <QString>

#include <memory>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace db
{
class DataSource;
class Field;
class FieldDataLink;
} // namespace db

namespace ui
{

class LURIEN_UI_EXPORT DBFieldControl
{
public:
    db::DataSource *dataSource() const;
    // The control leaves a data source that is destroyed.
    void setDataSource(db::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);
    bool readOnly() const;
    void setReadOnly(bool readOnly);
    // The field, while the data set is open.
    db::Field *field() const;

protected:
    explicit DBFieldControl(QWidget &control);
    ~DBFieldControl();
    DBFieldControl(const DBFieldControl &) = delete;
    DBFieldControl &operator=(const DBFieldControl &) = delete;

    db::FieldDataLink &dataLink() const { return *m_link; }
    // Before the user's change: whether the field's record is being edited
    // now; when not, the control shows the field again.
    bool beginChange();
    // After the user's change: the control holds a value to write.
    void changed();
    // After a change that is complete at once (a click, a choice from a
    // list): writes it into the field now.
    void commitChange();
    // Focus left the control: writes a pending change.
    void leaving(const QFocusEvent &event);
    // Before a key reaches a text control: Escape drops a pending change, a
    // key that changes the text (newLines: Enter too) first starts editing
    // the record and is refused with a beep when that cannot be done. True
    // when the key was used up here.
    bool keyUsedBeforeText(QKeyEvent &event, bool newLines);

    // The control shows the field's value (no field: empty), writes its
    // value into the field, and follows the editing state.
    virtual void showField() = 0;
    virtual void writeField() = 0;
    virtual void editingChanged() {}

private:
    QWidget &m_control;
    std::unique_ptr<db::FieldDataLink> m_link;
    bool m_leaving = false;
};

} // namespace ui
