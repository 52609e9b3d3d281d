#pragma once
// The test script of the user's answers. While a MessageScript exists,
// message boxes, file dialogs, modal dialogs and desktop opening do not reach
// the screen: each takes the next scripted answer of its kind and is recorded,
// so a test reads back what was shown.
//
//   ui::MessageScript script;
//   script.answer(ui::MessageButton::No);
//   form.BitBtnAceptaClick();
//   EXPECT_EQ(script.messages().at(0).text, "¿Desea continuar?");
//
// A modal dialog with a scripted step is on the screen while its step runs,
// as a modal showing puts it there: modal, shown and the active window, so
// the step works it as the user would; it is hidden again afterwards.
// Without a scripted answer a message box gives its default button, a file
// dialog is cancelled, a modal dialog is rejected and opening a file succeeds.
// Scripts nest: the newest one is active until it is destroyed.

#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/UiExport.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

namespace ui
{

struct ShownMessage {
    QString text;
    MessageKind kind;
    MessageButtons buttons;
    QString caption;
    MessageButton answer;
};

struct ShownFileDialog {
    FileDialogMode mode;
    FileDialogOptions options;
    QString answer;
};

struct ShownModal {
    QString objectName;
    QString windowTitle;
    int result;
};

class LURIEN_UI_EXPORT MessageScript
{
public:
    // Works on the dialog as the user would and returns its result code
    // (QDialog::Accepted, QDialog::Rejected or the dialog's own code).
    using ModalStep = std::function<int(QDialog &)>;

    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript &) = delete;
    MessageScript &operator=(const MessageScript &) = delete;

    static MessageScript *active();

    // Answers for the next message box, file dialog (an empty path cancels),
    // modal dialog and desktop opening, in order within each kind.
    void answer(MessageButton button);
    void answerFile(const QString &path);
    void answerModal(ModalStep step);
    void answerDesktop(bool opened);

    const QList<ShownMessage> &messages() const { return m_messages; }
    const QList<ShownFileDialog> &fileDialogs() const { return m_fileDialogs; }
    const QList<ShownModal> &modals() const { return m_modals; }
    const QStringList &openedFiles() const { return m_openedFiles; }
    // Answers queued and not yet taken.
    int pendingAnswers() const;

    // Called by the ui functions while the script is active.
    MessageButton takeMessage(const QString &text, MessageKind kind, MessageButtons buttons,
                              const QString &caption);
    QString takeFileDialog(FileDialogMode mode, const FileDialogOptions &options);
    int takeModal(QDialog &dialog);
    bool takeDesktop(const QString &path);

private:
    MessageScript *m_previous;
    QQueue<MessageButton> m_messageAnswers;
    QQueue<QString> m_fileAnswers;
    QQueue<ModalStep> m_modalSteps;
    QQueue<bool> m_desktopAnswers;
    QList<ShownMessage> m_messages;
    QList<ShownFileDialog> m_fileDialogs;
    QList<ShownModal> m_modals;
    QStringList m_openedFiles;
};

} // namespace ui
