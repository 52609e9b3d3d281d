/*
 * Answers message boxes, file dialogs, modal dialogs and desktop openings from queues filled
 * beforehand, and records what was asked. The answer functions fill one queue per kind, and the
 * take functions, called where the user would be asked, empty them in order. An empty queue gives
 * a fixed fallback, so nothing waits for a user. Modal steps are functions run against the real
 * dialog, which is shown for as long as the step lasts.
 */
#include "ui/MessageScript.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>

namespace ui
{

namespace
{
MessageScript *g_activeScript = nullptr;

// Lets the window system's notices through until `window` is the active
// window, for at most a second: activation arrives as a queued event.
void waitUntilActive(QWidget &window)
{
    const QDeadlineTimer deadline(1000);
    QApplication::processEvents();
    // Running out of time is no error: the caller goes on even if the window never became active.
    while (QApplication::activeWindow() != &window && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The dialog on the screen for one scripted step as a modal showing puts it
// there: modal as exec() makes it, shown and active; afterwards hidden and
// the window that was active before made active again.
class ShownForStep
{
public:
    explicit ShownForStep(QDialog &dialog)
        : m_dialog(&dialog), m_wasModal(dialog.testAttribute(Qt::WA_ShowModal)),
          m_previous(QApplication::activeWindow())
    {
        // Set before show(), because a window's modality takes effect when it is shown.
        dialog.setAttribute(Qt::WA_ShowModal, true);
        dialog.show();
        dialog.activateWindow();
        waitUntilActive(dialog);
    }
    ~ShownForStep()
    {
        if (!m_dialog)
            return;
        m_dialog->hide();
        m_dialog->setAttribute(Qt::WA_ShowModal, m_wasModal);
        // The earlier window may have been closed or hidden during the step; it is then left
        // alone.
        if (m_previous && m_previous->isVisible() && m_previous != m_dialog) {
            m_previous->activateWindow();
            waitUntilActive(*m_previous);
        }
    }
    ShownForStep(const ShownForStep &) = delete;
    ShownForStep &operator=(const ShownForStep &) = delete;

private:
    QPointer<QDialog> m_dialog;
    bool m_wasModal;
    QPointer<QWidget> m_previous;
};
} // namespace

// Scripts nest: a new one takes over and its destructor gives the place back to the one before.
// They must therefore end in the reverse order of their creation.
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
    // With no step queued the dialog is never shown and counts as rejected.
    int result = QDialog::Rejected;
    if (!m_modalSteps.isEmpty()) {
        // Taken off the queue before it runs, so a step that opens another modal dialog gets the
        // next step and not itself again.
        const ModalStep step = m_modalSteps.dequeue();
        const ShownForStep shown(dialog);
        result = step(dialog);
    }
    // Recorded after the step, so the title is the one the step left, and dialogs opened within it
    // come earlier in the list.
    m_modals.append({dialog.objectName(), dialog.windowTitle(), result});
    // Leaves result() reading as it would after exec().
    dialog.setResult(result);
    return result;
}

bool MessageScript::takeDesktop(const QString &path)
{
    m_openedFiles.append(path);
    return m_desktopAnswers.isEmpty() ? true : m_desktopAnswers.dequeue();
}

} // namespace ui
