/*
 * Tells typing and editing shortcuts from keys that leave the text alone. Return and Enter count
 * as no change here, so a multi-line control has to deal with them itself.
 */
#include "KeyEdits.h"

#include <QKeyEvent>

namespace ui
{

bool keyChangesText(const QKeyEvent &event)
{
    const QString text = event.text();
    // Keys such as Escape or Tab also carry a text, but with a code below 32.
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127 &&
        !(event.modifiers() & Qt::ControlModifier))
        return true;
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return false;
    return event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
           event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
           event.matches(QKeySequence::DeleteEndOfWord) ||
           event.matches(QKeySequence::DeleteStartOfWord);
}

} // namespace ui
