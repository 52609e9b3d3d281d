/*
 * Shows a message box with the suite's captions and returns the button pressed, or lets an active
 * MessageScript answer in its place. One table, kButtons, ties each button to Qt's and also sets
 * the display order and the last choice for default and escape buttons. Either way the application
 * is told that a modal begins and ends: through a ModalNotice here for scripted answers, and
 * through execModal() for real boxes.
 */
#include "ui/MessageBox.h"

#include "ui/MessageScript.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <array>

namespace ui
{

namespace
{

struct ButtonEntry {
    MessageButton ours;
    QMessageBox::StandardButton qt;
    const char *text;
};

// The buttons in the order a box shows them, with Qt's counterparts and the
// suite's captions.
constexpr std::array<ButtonEntry, 7> kButtons = {{
    {MessageButton::Yes, QMessageBox::Yes, "&Sí"},
    {MessageButton::No, QMessageBox::No, "&No"},
    {MessageButton::Ok, QMessageBox::Ok, "Aceptar"},
    {MessageButton::Cancel, QMessageBox::Cancel, "Cancelar"},
    {MessageButton::Abort, QMessageBox::Abort, "&Abortar"},
    {MessageButton::Retry, QMessageBox::Retry, "&Reintentar"},
    {MessageButton::Ignore, QMessageBox::Ignore, "&Ignorar"},
}};

QMessageBox::StandardButton qtButton(MessageButton button)
{
    for (const ButtonEntry &entry : kButtons)
        if (entry.ours == button)
            return entry.qt;
    return QMessageBox::NoButton;
}

MessageButton ourButton(int qt)
{
    for (const ButtonEntry &entry : kButtons)
        if (entry.qt == qt)
            return entry.ours;
    return MessageButton::NoButton;
}

QMessageBox::Icon qtIcon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Question:
        return QMessageBox::Question;
    case MessageKind::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Takes the first preferred button that is present, then the first present in table order, then
// Ok. For Abort, Retry and Ignore the default is Retry, which is preferred, while the escape
// button is Abort, found by the table.
MessageButton firstOf(MessageButtons buttons, std::initializer_list<MessageButton> preferred)
{
    for (MessageButton button : preferred)
        if (buttons.testFlag(button))
            return button;
    for (const ButtonEntry &entry : kButtons)
        if (buttons.testFlag(entry.ours))
            return entry.ours;
    return MessageButton::Ok;
}

// A message box is as wide as its text needs, which may leave the window
// manager too little room for the caption: it is widened so that the caption
// shows whole, up to half the screen.
void makeRoomForCaption(QMessageBox &box, const QString &caption)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    // Without a grid layout there is nowhere to put the spacer, and the box keeps its natural
    // width.
    if (!grid || caption.isEmpty())
        return;
    constexpr int kTitleBarButtons = 160;
    // A caption 300 pixels wide asks for 460; on a screen 1920 wide the limit is 960, so 460
    // stands.
    int width = box.fontMetrics().horizontalAdvance(caption) + kTitleBarButtons;
    if (const QScreen *screen = box.screen())
        width = qMin(width, screen->availableGeometry().width() / 2);
    // The spacer takes a new last row across all columns and has no height, so it only forces the
    // width. The layout owns it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

MessageButton defaultButton(MessageButtons buttons)
{
    return firstOf(buttons, {MessageButton::Ok, MessageButton::Yes, MessageButton::Retry});
}

MessageButton escapeButton(MessageButtons buttons)
{
    return firstOf(buttons, {MessageButton::Cancel, MessageButton::No, MessageButton::Ok});
}

MessageButton messageBox(const QString &text, MessageKind kind, MessageButtons buttons,
                         const QString &caption)
{
    if (buttons == MessageButton::NoButton)
        buttons = MessageButton::Ok;
    // Checked before a box is built, so the script records the text and buttons as a message and
    // not as a modal dialog.
    if (MessageScript *script = MessageScript::active()) {
        ModalNotice notice(QApplication::activeWindow());
        return script->takeMessage(text, kind, buttons, caption);
    }

    QMessageBox box(qtIcon(kind), caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Buttons are added one by one because each needs its caption replaced. This must come before
    // the default and escape buttons are set, as both are looked up among the buttons already in
    // the box.
    for (const ButtonEntry &entry : kButtons)
        if (buttons.testFlag(entry.ours))
            box.addButton(entry.qt)->setText(QString::fromUtf8(entry.text));
    box.setDefaultButton(qtButton(defaultButton(buttons)));
    box.setEscapeButton(box.button(qtButton(escapeButton(buttons))));
    makeRoomForCaption(box, caption);
    execModal(box);
    const MessageButton pressed = ourButton(box.standardButton(box.clickedButton()));
    // A box closed with no known button clicked counts as its escape button.
    return pressed == MessageButton::NoButton ? escapeButton(buttons) : pressed;
}

// Closing the box counts as No, the escape button of this pair, and so gives false. Under a script
// with no answer queued the default, Yes, gives true.
bool confirm(const QString &text, const QString &caption)
{
    return messageBox(text, MessageKind::Question, MessageButton::Yes | MessageButton::No,
                      caption) == MessageButton::Yes;
}

} // namespace ui
