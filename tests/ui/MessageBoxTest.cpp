// Message boxes and file dialogs: the scripted answers tests rely on, and the
// real dialogs they stand for.
#include "ui/MessageBox.h"
#include "ui/Desktop.h"
#include "ui/FileDialog.h"
#include "ui/MessageScript.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using ui::MessageButton;
using ui::MessageButtons;

TEST(MessageScript, AnswersAConfirmationAndRecordsWhatWasShown)
{
    ui::MessageScript script;
    // Just one answer is queued for three boxes: the first takes No, and the other two fall back
    // to their defaults.
    script.answer(MessageButton::No);

    EXPECT_FALSE(ui::confirm(QStringLiteral("Consulta Todos los Registros ?")));
    // Unanswered boxes take their default button.
    EXPECT_EQ(ui::messageBox(QStringLiteral("Query Restringido a Filtrar Siempre"),
                             ui::MessageKind::Warning),
              MessageButton::Ok);
    // True comes from the default here: a confirmation offers Yes and No, and Yes is the default
    // of that pair.
    EXPECT_TRUE(ui::confirm(QStringLiteral("Desea Eliminar el Registro?"),
                            QStringLiteral("Notas Lurien HCM")));

    ASSERT_EQ(script.messages().size(), 3);
    const ui::ShownMessage &first = script.messages().at(0);
    EXPECT_EQ(first.text, "Consulta Todos los Registros ?");
    EXPECT_EQ(first.kind, ui::MessageKind::Question);
    EXPECT_EQ(first.buttons, MessageButton::Yes | MessageButton::No);
    // No caption was passed, and the record keeps it empty instead of filling in a title.
    EXPECT_EQ(first.caption, "");
    EXPECT_EQ(first.answer, MessageButton::No);
    EXPECT_EQ(script.messages().at(1).kind, ui::MessageKind::Warning);
    EXPECT_EQ(script.messages().at(2).caption, "Notas Lurien HCM");
    EXPECT_EQ(script.pendingAnswers(), 0);
}

TEST(MessageScript, NestedScriptsGiveTheOuterOneBack)
{
    ui::MessageScript outer;
    {
        // The inner script takes over on construction and hands back on destruction, so scripts
        // must end in the reverse order of their creation, which block scope ensures.
        ui::MessageScript inner;
        EXPECT_EQ(ui::MessageScript::active(), &inner);
        ui::messageBox(QStringLiteral("interior"));
        EXPECT_EQ(inner.messages().size(), 1);
    }
    EXPECT_EQ(ui::MessageScript::active(), &outer);
    // The box shown inside the block was recorded by the inner script alone.
    EXPECT_TRUE(outer.messages().isEmpty());
}

TEST(MessageBox, DefaultAndEscapeButtons)
{
    // Each row gives a set of buttons, then the one Enter should take and the one Escape should
    // take. With a single button both are the same; Abort, Retry and Ignore give Retry and Abort.
    const struct {
        MessageButtons buttons;
        MessageButton defaultButton;
        MessageButton escapeButton;
    } cases[] = {
        {MessageButton::Ok, MessageButton::Ok, MessageButton::Ok},
        {MessageButton::Yes | MessageButton::No, MessageButton::Yes, MessageButton::No},
        {MessageButton::Ok | MessageButton::Cancel, MessageButton::Ok, MessageButton::Cancel},
        {MessageButton::Yes | MessageButton::No | MessageButton::Cancel, MessageButton::Yes,
         MessageButton::Cancel},
        {MessageButton::Abort | MessageButton::Retry | MessageButton::Ignore, MessageButton::Retry,
         MessageButton::Abort},
    };
    for (const auto &c : cases) {
        // The set is printed as a number so that a failure tells which row it belongs to.
        EXPECT_EQ(ui::defaultButton(c.buttons), c.defaultButton) << int(c.buttons);
        EXPECT_EQ(ui::escapeButton(c.buttons), c.escapeButton) << int(c.buttons);
    }
}

// Runs `act` on the modal dialog once its event loop runs. Should there be
// none, every dialog is closed so that the test fails instead of hanging.
void whenModalShows(std::function<void(QWidget *)> act)
{
    // Must be called before the code that opens the dialog, since that call blocks until the
    // dialog closes. The zero timer waits for an event loop, and the first one to run is the
    // dialog's own. act is captured by copy because this function has returned by then.
    QTimer::singleShot(0, qApp, [act] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            act(modal);
            return;
        }
        ADD_FAILURE() << "no modal dialog is showing";
        // Rejecting ends the nested loop of whichever dialog is open, so the blocked call in the
        // test returns.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(widget))
                dialog->reject();
    });
}

TEST(MessageBox, TheRealBoxShowsTheSuiteButtonsAndReturnsThePressedOne)
{
    QStringList captions;
    QString title;
    whenModalShows([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        // Title and captions are copied out while the box is open; the test compares them after
        // messageBox has returned.
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            captions << button->text();
        // Clicking ends the box's event loop, and with it the messageBox call below.
        box->button(QMessageBox::No)->click();
    });

    const MessageButton pressed =
        ui::messageBox(QStringLiteral("¿Desea continuar?"), ui::MessageKind::Question,
                       MessageButton::Yes | MessageButton::No, QStringLiteral("LurieN"));

    EXPECT_EQ(pressed, MessageButton::No);
    EXPECT_EQ(title, "LurieN");
    // The order of buttons in a box depends on the platform's style, so the captions are sorted
    // before comparing. The ampersand marks the shortcut letter.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"&No", "&Sí"}));
}

// A short text under a long caption: the box is wide enough for the caption.
TEST(MessageBox, TheRealBoxIsWideEnoughForItsCaption)
{
    const QString caption = QStringLiteral("Exportación de movimientos");
    int width = 0;
    int captionWidth = 0;
    whenModalShows([&](QWidget *modal) {
        width = modal->width();
        // The caption is measured in the dialog's own font, in the same pixels as the width.
        captionWidth = modal->fontMetrics().horizontalAdvance(caption);
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
    });
    ui::messageBox(QStringLiteral("Listo"), ui::MessageKind::Information, MessageButton::Ok,
                   caption);
    // More than the bare text width is required, as the title bar also needs room beside the
    // caption.
    EXPECT_GT(width, captionWidth + 100);
}

TEST(FileDialog, ScriptedAnswersAndCancelling)
{
    ui::MessageScript script;
    // One path for two dialogs: the save dialog uses it up, so the open dialog that follows counts
    // as cancelled and returns an empty name.
    script.answerFile(QStringLiteral("/tmp/salida.txt"));
    ui::FileDialogOptions options;
    options.title = QStringLiteral("LurieN - Exportar ");
    options.defaultExt = QStringLiteral("txt");
    options.filter = QStringLiteral("*.txt|Texto");

    EXPECT_EQ(ui::saveFileDialog(options), "/tmp/salida.txt");
    EXPECT_EQ(ui::openFileDialog(options), "") << "unanswered dialogs are cancelled";

    ASSERT_EQ(script.fileDialogs().size(), 2);
    EXPECT_EQ(script.fileDialogs().at(0).mode, ui::FileDialogMode::Save);
    EXPECT_EQ(script.fileDialogs().at(0).options.title, "LurieN - Exportar ");
    EXPECT_EQ(script.fileDialogs().at(1).mode, ui::FileDialogMode::Open);
}

TEST(FileDialog, TheRealSaveDialogAddsTheDefaultExtension)
{
    QTemporaryDir folder;
    // Without a folder the path below would be meaningless, so the test stops here.
    ASSERT_TRUE(folder.isValid());
    QString title;
    QString shownFilter;
    whenModalShows([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        shownFilter = dialog->selectedNameFilter();
        // accept() is protected in QFileDialog but is also a slot, so it can be invoked by name,
        // as if the Save button had been pressed.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Archivo a Adicionar");
    // The name has no extension, so the ".txt" in the result can only come from defaultExt.
    options.fileName = folder.filePath(QStringLiteral("movimiento"));
    options.defaultExt = QStringLiteral("txt");
    options.filter = QStringLiteral("*.*|Todos los Archivos|*.txt|Texto");
    options.filterIndex = 2;

    EXPECT_EQ(ui::saveFileDialog(options), folder.filePath(QStringLiteral("movimiento.txt")));
    EXPECT_EQ(title, "Archivo a Adicionar");
    EXPECT_EQ(shownFilter, "Texto (*.txt)");
}

TEST(FileDialog, SuiteFiltersInQtForm)
{
    // Pairs may come as label then pattern or pattern then label, and both give "label (pattern)"
    // joined by ";;". Semicolons between patterns become spaces, as in "*.png;*.bmp", and a last
    // piece without a partner, "sobrante", is dropped.
    const struct {
        const char *suite;
        const char *qt;
    } cases[] = {
        {"Texto|*.txt|Todos los Archivos|*.*", "Texto (*.txt);;Todos los Archivos (*.*)"},
        {"*.*|Todos los Archivos|*.txt|Texto|*.dbf|DBase",
         "Todos los Archivos (*.*);;Texto (*.txt);;DBase (*.dbf)"},
        {"Imágenes|*.png;*.bmp", "Imágenes (*.png *.bmp)"},
        {"Texto|*.txt|sobrante", "Texto (*.txt)"},
        {"", ""},
    };
    // The literals hold accented letters, so both sides are decoded as UTF-8 before they are
    // compared.
    for (const auto &c : cases)
        EXPECT_EQ(ui::qtFileFilter(QString::fromUtf8(c.suite)), QString::fromUtf8(c.qt)) << c.suite;
}

TEST(Desktop, ScriptedOpeningIsRecorded)
{
    ui::MessageScript script;
    // Only the first opening is told to fail. The second has no answer left and succeeds, unlike a
    // file dialog, which counts as cancelled.
    script.answerDesktop(false);

    EXPECT_FALSE(ui::openWithDesktop(QStringLiteral("/tmp/adjunto.pdf")));
    EXPECT_TRUE(ui::openWithDesktop(QStringLiteral("/tmp/otro.pdf")));

    // A failed opening is recorded too, in the order of the calls.
    EXPECT_EQ(script.openedFiles(), QStringList({"/tmp/adjunto.pdf", "/tmp/otro.pdf"}));
}

} // namespace
