/*
 * Runs dialogs modally, scripted or real, between the application's modal begin and end notices.
 */
#include "ui/Modal.h"

#include "ui/Application.h"
#include "ui/MessageScript.h"

#include <QDialog>

namespace ui
{

ModalNotice::ModalNotice(const QObject *context) : m_app(Application::forObject(context))
{
    if (m_app)
        m_app->notifyModalBegin();
}

ModalNotice::~ModalNotice()
{
    if (m_app)
        m_app->notifyModalEnd();
}

void parentToWindow(QWidget &window)
{
    QWidget *parent = window.parentWidget();
    // The flags are passed along because setParent() without them would turn the window into an
    // embedded child.
    if (parent && !parent->isWindow())
        window.setParent(parent->window(), window.windowFlags());
}

int execModal(QDialog &dialog)
{
    parentToWindow(dialog);
    // Lives until the return, so the end notice follows the dialog's result.
    ModalNotice notice(&dialog);
    if (MessageScript *script = MessageScript::active())
        return script->takeModal(dialog);
    return dialog.exec();
}

} // namespace ui
