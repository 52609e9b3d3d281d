#pragma once
// Every message box and confirmation of the suite goes through messageBox(),
// so that tests can answer them from a ui::MessageScript.

#include "ui/UiExport.h"

#include <QFlags>
#include <QString>

namespace ui
{

enum class MessageKind { None, Error, Warning, Information, Question };

enum class MessageButton {
    NoButton = 0x00,
    Ok = 0x01,
    Cancel = 0x02,
    Yes = 0x04,
    No = 0x08,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

// Shows `text` with the icon of `kind` and the given buttons (Ok when none)
// under `caption` and returns the button pressed. The default button is Ok,
// else Yes, else Retry, else the first one; Escape or closing the box gives
// Cancel, else No, else Ok.
LURIEN_UI_EXPORT MessageButton messageBox(const QString &text,
                                          MessageKind kind = MessageKind::Information,
                                          MessageButtons buttons = MessageButton::Ok,
                                          const QString &caption = {});

// A Yes/No question; true when the answer is Yes.
LURIEN_UI_EXPORT bool confirm(const QString &text, const QString &caption = {});

LURIEN_UI_EXPORT MessageButton defaultButton(MessageButtons buttons);
LURIEN_UI_EXPORT MessageButton escapeButton(MessageButtons buttons);

} // namespace ui
