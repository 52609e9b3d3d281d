/*
 * Ties a control to one named field of a data set, looking the field up again when the link opens,
 * closes or changes layout, and using m_modified to pass control input back through onUpdateData
 * just when there is some.
 */
#include "db/FieldDataLink.h"

namespace db
{

void FieldDataLink::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    updateField();
}

bool FieldDataLink::canModify() const
{
    return !readOnly() && m_field && m_field->canModify();
}

bool FieldDataLink::edit()
{
    // A refused edit is not an error; the caller learns the outcome from the returned state.
    if (canModify())
        DataLink::edit();
    return editing();
}

void FieldDataLink::reset()
{
    recordChanged(nullptr);
}

void FieldDataLink::updateField()
{
    DataSet *set = dataSet();
    Field *field =
        active() && set && !m_fieldName.isEmpty() ? set->findField(m_fieldName) : nullptr;
    // An unchanged field returns early, which keeps pending input and spares the control a
    // refresh.
    if (field == m_field)
        return;
    m_field = field;
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::activeChanged()
{
    updateField();
    if (onActiveChange)
        onActiveChange();
}

void FieldDataLink::editingChanged()
{
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::layoutChanged()
{
    updateField();
    DataLink::layoutChanged();
}

void FieldDataLink::recordChanged(Field *field)
{
    // Null means the whole record changed, so it passes; a change to another field is ignored.
    if (field && field != m_field)
        return;
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::updateData()
{
    if (!m_modified)
        return;
    if (onUpdateData)
        onUpdateData();
    // Cleared after the handler, so an exception there leaves the input marked as pending.
    m_modified = false;
}

} // namespace db
