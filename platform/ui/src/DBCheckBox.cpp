/*
 * A check box that shows and edits one database field. A Boolean field maps straight to checked or
 * unchecked; other fields are compared as text with two semicolon-separated lists. A click asks
 * for an edit, sets the next state and commits it at once, and writeField turns that state back
 * into a field value.
 */
#include "ui/DBCheckBox.h"

#include "db/Field.h"
#include "ui/Guard.h"

namespace ui
{

namespace
{

// Case is ignored but spaces count: "Yes;Y" holds "y", while "Yes; Y" holds " Y" and not "Y".
bool listHolds(const QString &values, const QString &value)
{
    const QStringList parts = values.split(u';');
    for (const QString &part : parts) {
        if (part.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString firstOf(const QString &values)
{
    return values.section(u';', 0, 0);
}

} // namespace

DBCheckBox::DBCheckBox(QWidget *parent)
    : QCheckBox(parent), DBFieldControl(static_cast<QWidget &>(*this))
{
}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent) : DBCheckBox(parent)
{
    setText(text);
}

void DBCheckBox::setValueChecked(const QString &values)
{
    m_valueChecked = values;
    showField();
}

void DBCheckBox::setValueUnchecked(const QString &values)
{
    m_valueUnchecked = values;
    showField();
}

// Null and a text found in neither list both show as grey. The checked list is searched first, so
// a text in both lists shows as checked.
Qt::CheckState DBCheckBox::fieldState() const
{
    const db::Field *shown = field();
    if (!shown || shown->isNull())
        return Qt::PartiallyChecked;
    if (shown->dataType() == db::FieldType::Boolean)
        return shown->asBoolean() ? Qt::Checked : Qt::Unchecked;
    const QString text = shown->asString();
    if (listHolds(m_valueChecked, text))
        return Qt::Checked;
    if (listHolds(m_valueUnchecked, text))
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

void DBCheckBox::showField()
{
    Qt::CheckState state = Qt::Unchecked;
    // Without a field, or when reading it throws, the box stays unchecked.
    if (field())
        runGuarded(this, [&] { state = fieldState(); });
    setCheckState(state);
}

// Unchecked -> (greyed when allowed) -> checked -> unchecked.
void DBCheckBox::nextCheckState()
{
    // Stays false when beginChange throws as well as when it refuses, and the box then keeps its
    // state.
    bool editing = false;
    runGuarded(this, [&] { editing = beginChange(); });
    if (!editing)
        return;
    Qt::CheckState next = Qt::Checked;
    if (checkState() == Qt::Checked)
        next = Qt::Unchecked;
    else if (checkState() == Qt::Unchecked && m_allowGrayed)
        next = Qt::PartiallyChecked;
    setCheckState(next);
    // Showing a null field makes the box tristate, because setCheckState turns that on for grey.
    // This takes it back after a click when grey is not allowed.
    setTristate(m_allowGrayed || next == Qt::PartiallyChecked);
    runGuarded(this, [this] { commitChange(); });
}

// Grey is stored as null. With "Yes;Y" for checked, a field that held "Y" gets "Yes" when the box
// is checked again.
void DBCheckBox::writeField()
{
    db::Field *written = field();
    if (!written)
        return;
    const Qt::CheckState state = checkState();
    if (state == Qt::PartiallyChecked)
        written->clear();
    else if (written->dataType() == db::FieldType::Boolean)
        written->setAsBoolean(state == Qt::Checked);
    else
        written->setText(firstOf(state == Qt::Checked ? m_valueChecked : m_valueUnchecked));
}

} // namespace ui
