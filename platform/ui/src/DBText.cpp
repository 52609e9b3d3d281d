/*
 * Shows a field's display text, not its plain string value, in a label that is blank without a
 * field.
 */
#include "ui/DBText.h"

#include "db/Field.h"
#include "ui/Guard.h"

namespace ui
{

DBText::DBText(QWidget *parent) : QLabel(parent), DBFieldControl(static_cast<QWidget &>(*this)) {}

void DBText::showField()
{
    QString text;
    if (const db::Field *shown = field())
        runGuarded(this, [&] { text = shown->displayText(); });
    setText(text);
}

} // namespace ui
