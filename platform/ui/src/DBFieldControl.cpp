/*
 * Joins an input control to one field of a data source through a field data link. News from the
 * link arrives in three callbacks, which make the control show the field, adapt to the editing
 * state or write its content. Input takes the other way: beginChange before the content changes,
 * then changed for typing that is written on leaving, or commitChange for a value written at once.
 */
#include "ui/DBFieldControl.h"

#include "KeyEdits.h"

#include "db/DataSource.h"
#include "db/FieldDataLink.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace ui
{

DBFieldControl::DBFieldControl(QWidget &control)
    : m_control(control), m_link(std::make_unique<db::FieldDataLink>())
{
    // The handlers call virtual functions, which only work once the
    // control is built; the link has no data source before that.
    m_link->onDataChange = [this] { showField(); };
    m_link->onEditingChange = [this] { editingChanged(); };
    m_link->onUpdateData = [this] { writeField(); };
}

// The derived control is already destroyed here, so a late callback from the link would call a
// virtual function whose override is gone.
DBFieldControl::~DBFieldControl()
{
    m_link->onDataChange = nullptr;
    m_link->onEditingChange = nullptr;
    m_link->onUpdateData = nullptr;
}

db::DataSource *DBFieldControl::dataSource() const
{
    return m_link->dataSource();
}

void DBFieldControl::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
    showField();
    editingChanged();
}

QString DBFieldControl::dataField() const
{
    return m_link->fieldName();
}

void DBFieldControl::setDataField(const QString &name)
{
    m_link->setFieldName(name);
    showField();
}

bool DBFieldControl::readOnly() const
{
    return m_link->readOnly();
}

void DBFieldControl::setReadOnly(bool readOnly)
{
    m_link->setReadOnly(readOnly);
    editingChanged();
}

db::Field *DBFieldControl::field() const
{
    return m_link->field();
}

// On false the caller must leave its content as it was.
bool DBFieldControl::beginChange()
{
    if (m_link->edit())
        return true;
    m_link->reset();
    return false;
}

void DBFieldControl::changed()
{
    m_link->setModified();
}

// The link is reset before the exception goes on, so the caller reports the error after the failed
// change has been given up.
void DBFieldControl::commitChange()
{
    m_link->setModified();
    try {
        m_link->updateRecord();
    } catch (...) {
        m_link->reset();
        throw;
    }
}

// True means the key is used up and must not reach the text widget. Escape is taken only while
// there is a change to undo. With newLines set, Return and Enter also need an edit to begin first.
bool DBFieldControl::keyUsedBeforeText(QKeyEvent &event, bool newLines)
{
    if (event.key() == Qt::Key_Escape && m_link->modified()) {
        m_link->reset();
        event.accept();
        return true;
    }
    const bool newLine = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!keyChangesText(event) && !(newLines && newLine))
        return false;
    bool editing = false;
    runGuarded(&m_control, [&] { editing = beginChange(); });
    if (editing)
        return false;
    QApplication::beep();
    event.accept();
    return true;
}

// Focus lost to a popup or to another window is no leaving.
void DBFieldControl::leaving(const QFocusEvent &event)
{
    const Qt::FocusReason reason = event.reason();
    if (m_leaving || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    // Giving the focus back and reporting the error can raise further focus events; the flag keeps
    // them from starting a second write.
    m_leaving = true;
    runGuarded(&m_control, [this] {
        try {
            m_link->updateRecord();
        } catch (...) {
            m_control.setFocus();
            throw;
        }
    });
    m_leaving = false;
}

} // namespace ui
