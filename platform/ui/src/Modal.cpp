/*
 * Runs a dialog through the active script or exec, between two notices to the application. The
 * closing notice is sent from a destructor, so it follows an exception too.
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

int execModal(QDialog &dialog)
{
    ModalNotice notice(&dialog);
    if (MessageScript *script = MessageScript::active())
        return script->takeModal(dialog);
    return dialog.exec();
}

} // namespace ui
