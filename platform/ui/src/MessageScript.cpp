/*
 * Plays the user's part without opening windows: answers are queued beforehand and the take
 * functions hand them out in order, one queue for each kind of request. Each take also records the
 * request, and an empty queue gives a fallback answer. The newest script is the active one.
 */
#include "ui/MessageScript.h"

#include <QDialog>

namespace ui
{

namespace
{
MessageScript *g_activeScript = nullptr;
}

// Scripts nest: each remembers the one it replaces and puts it back at its end, so they must be
// destroyed in reverse order of creation.
MessageScript::MessageScript() : m_previous(g_activeScript)
{
    g_activeScript = this;
}

MessageScript::~MessageScript()
{
    if (g_activeScript == this)
        g_activeScript = m_previous;
}

MessageScript *MessageScript::active()
{
    return g_activeScript;
}

void MessageScript::answer(MessageButton button)
{
    m_messageAnswers.enqueue(button);
}

void MessageScript::answerFile(const QString &path)
{
    m_fileAnswers.enqueue(path);
}

void MessageScript::answerModal(ModalStep step)
{
    m_modalSteps.enqueue(std::move(step));
}

void MessageScript::answerDesktop(bool opened)
{
    m_desktopAnswers.enqueue(opened);
}

int MessageScript::pendingAnswers() const
{
    return int(m_messageAnswers.size() + m_fileAnswers.size() + m_modalSteps.size() +
               m_desktopAnswers.size());
}

MessageButton MessageScript::takeMessage(const QString &text, MessageKind kind,
                                         MessageButtons buttons, const QString &caption)
{
    const MessageButton answer =
        m_messageAnswers.isEmpty() ? defaultButton(buttons) : m_messageAnswers.dequeue();
    m_messages.append({text, kind, buttons, caption, answer});
    return answer;
}

QString MessageScript::takeFileDialog(FileDialogMode mode, const FileDialogOptions &options)
{
    const QString answer = m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.dequeue();
    m_fileDialogs.append({mode, options, answer});
    return answer;
}

int MessageScript::takeModal(QDialog &dialog)
{
    int result = QDialog::Rejected;
    if (!m_modalSteps.isEmpty()) {
        // The step leaves the queue before it runs, so a dialog it opens takes the next step.
        const ModalStep step = m_modalSteps.dequeue();
        result = step(dialog);
    }
    m_modals.append({dialog.objectName(), dialog.windowTitle(), result});
    // exec() is not called here, so the result is set by hand for code that asks the dialog later.
    dialog.setResult(result);
    return result;
}

bool MessageScript::takeDesktop(const QString &path)
{
    m_openedFiles.append(path);
    return m_desktopAnswers.isEmpty() ? true : m_desktopAnswers.dequeue();
}

} // namespace ui
