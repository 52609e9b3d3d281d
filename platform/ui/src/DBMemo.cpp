/*
 * Shows a record's text field in a plain text editor and writes the edited text back. The editor
 * stays read-only until the data link is editing. Keys, pastes and drops first pass through the
 * field control, and the textChanged signal that follows reports the change.
 */
#include "ui/DBMemo.h"

#include "db/Field.h"
#include "db/FieldDataLink.h"
#include "ui/Guard.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui
{

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), DBFieldControl(static_cast<QWidget &>(*this))
{
    QPlainTextEdit::setReadOnly(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing && dataLink().editing())
            changed();
    });
}

void DBMemo::showField()
{
    QString text;
    if (const db::Field *shown = field())
        runGuarded(this, [&] { text = shown->asString(); });
    // setPlainText emits textChanged, so without this flag showing a record during an edit would
    // be reported as a change by the user.
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void DBMemo::writeField()
{
    if (db::Field *written = field())
        written->setAsString(toPlainText());
}

void DBMemo::editingChanged()
{
    QPlainTextEdit::setReadOnly(!dataLink().editing());
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (!keyUsedBeforeText(*event, true))
        QPlainTextEdit::keyPressEvent(event);
}

// Dropped or pasted text edits the record like typed text does.
void DBMemo::insertFromMimeData(const QMimeData *source)
{
    bool editing = false;
    runGuarded(this, [&] { editing = beginChange(); });
    if (editing)
        QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    leaving(*event);
}

} // namespace ui
