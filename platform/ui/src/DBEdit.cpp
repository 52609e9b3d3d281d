/*
 * A line edit bound to a database field. It shows the field's edit text while it has the focus and
 * its display text otherwise. It is read-only until the data link is editing, so keys pass through
 * keyUsedBeforeText first, which starts the edit.
 */
#include "ui/DBEdit.h"

#include "db/Field.h"
#include "db/FieldDataLink.h"
#include "ui/Guard.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui
{

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), DBFieldControl(static_cast<QWidget &>(*this))
{
    // The base is named because DBFieldControl has a setReadOnly too, which acts on the link.
    QLineEdit::setReadOnly(true);
    // textEdited is raised by typing and not by setText, so showing a field does not mark it as
    // changed.
    connect(this, &QLineEdit::textEdited, this, [this] { changed(); });
}

void DBEdit::showField()
{
    const db::Field *shown = field();
    QString text;
    if (shown) {
        runGuarded(this, [&] { text = hasFocus() ? shown->editText() : shown->displayText(); });
        const bool number =
            db::isIntegerType(shown->dataType()) || db::isFloatType(shown->dataType());
        setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        // Set before the text, which would otherwise be cut to the limit of the field shown
        // before.
        setMaxLength(db::isTextType(shown->dataType()) && shown->size() > 0 ? shown->size()
                                                                            : 32767);
    }
    setText(text);
    setModified(false);
}

void DBEdit::writeField()
{
    if (db::Field *written = field())
        written->setText(text());
}

void DBEdit::editingChanged()
{
    QLineEdit::setReadOnly(!dataLink().editing());
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (keyUsedBeforeText(*event, false)) {
        if (event->key() == Qt::Key_Escape)
            selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Modified text has not been written yet, and showing the field again would lose it.
    if (!dataLink().modified())
        showField();
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    leaving(*event);
    // A failed write gives the focus back in leaving(), and the typed text then stays for
    // correction.
    if (!hasFocus() && !dataLink().modified())
        showField();
}

} // namespace ui
