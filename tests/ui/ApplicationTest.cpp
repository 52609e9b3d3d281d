// The application object: ownership, the quit request, modal notices, hints,
// help, cursors, the format-settings switch and file names.
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/MessageScript.h"
#include "ui/Modal.h"
#include "ui/Resources.h"

#include "rtl/FormatSettings.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

TEST(Application, FreesWhatItOwnsNewestFirstAndSkipsWhatIsGone)
{
    QStringList destroyed;
    // Records an object's name at the moment it is destroyed, whoever deletes it. The lambda keeps
    // only the pointer to the name, which is valid because the callers pass literals.
    auto track = [&destroyed](QObject *object, const char *name) {
        object->setObjectName(QString::fromLatin1(name));
        QObject::connect(object, &QObject::destroyed,
                         [&destroyed, name] { destroyed << QString::fromLatin1(name); });
    };
    QWidget *form = nullptr;
    {
        ui::Application app;
        track(app.createDataModule<QObject>(), "DtmOrvalt");
        track(app.createDataModule<QObject>(), "DtmGnLibre");
        form = app.createForm<QWidget>();
        track(form, "FrmOrvalt");
        QWidget *other = app.createForm<QWidget>();
        track(other, "Otra");
        // The first form created becomes the main form; neither the data modules before it nor the
        // form after it take that place.
        EXPECT_EQ(app.mainForm(), form);
        EXPECT_EQ(app.components().size(), 4);

        // The application has to notice this, or it would delete the form a second time when it
        // ends.
        delete other; // freed elsewhere
        app.free(form);
        EXPECT_EQ(destroyed, QStringList({"Otra", "FrmOrvalt"}));
        EXPECT_EQ(app.mainForm(), nullptr);
    }
    // The application has ended with the block above. The first two names appear once, so nothing
    // was freed twice, and the data modules follow in the reverse order of their creation.
    EXPECT_EQ(destroyed, QStringList({"Otra", "FrmOrvalt", "DtmGnLibre", "DtmOrvalt"}));
}

TEST(Application, TerminatePostsTheQuitAndTheCallerGoesOn)
{
    ui::Application app;
    bool wentOn = false;
    // A guard against a quit that never comes; it ends the loop with 1.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // The timer fires only once exec() is running. A quit asked for before the loop starts would
    // have no loop to end.
    QTimer::singleShot(0, &app, [&] {
        app.terminate();
        wentOn = true;
    });

    // 0 comes from terminate(), 1 would come from the guard.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(wentOn);
    EXPECT_TRUE(app.terminated());
}

TEST(Application, ModalShowingsAreBracketedByTheNotices)
{
    // Answers dialogs and notices in place of a user, so nothing here waits for a click.
    ui::MessageScript script;
    ui::Application app;
    QStringList events;
    QObject::connect(&app, &ui::Application::modalBegin, [&] { events << "begin"; });
    QObject::connect(&app, &ui::Application::modalEnd, [&] { events << "end"; });
    QDialog dialog;
    // The answer runs while the dialog counts as shown, and the value it returns is what execModal
    // gives back.
    script.answerModal([&](QDialog &) {
        events << "shown";
        return int(QDialog::Accepted);
    });

    EXPECT_EQ(ui::execModal(dialog), QDialog::Accepted);
    ui::messageBox(QStringLiteral("Proceso terminado exitosamente"));

    // "shown" appears once: the message box brings its own pair of notices but does not run the
    // answer given for the dialog.
    EXPECT_EQ(events, QStringList({"begin", "shown", "end", "begin", "end"}));
}

// A form that disables its panels while a modal dialog is open must not
// disable a dialog that was created on one of those panels.
TEST(Application, ADialogCreatedOnAPanelStaysUsableWhileThePanelIsDisabled)
{
    ui::Application app;
    QWidget form;
    auto *panel = new QWidget(&form);
    QObject::connect(&app, &ui::Application::modalBegin, [panel] { panel->setEnabled(false); });
    QObject::connect(&app, &ui::Application::modalEnd, [panel] { panel->setEnabled(true); });
    form.show();
    // Qt passes the disabled state of a widget on to its children, and a dialog created on a panel
    // is one of them.
    QDialog dialog(panel);
    bool enabledWhileShown = false;
    bool panelDisabled = false;
    // Runs from the dialog's own event loop, so both states are read while it is open. Accepting
    // it then lets execModal return.
    QTimer::singleShot(0, &dialog, [&] {
        enabledWhileShown = dialog.isVisible() && dialog.isEnabled();
        panelDisabled = !panel->isEnabled();
        dialog.accept();
    });
    // Ends a dialog that never showed instead of hanging.
    QTimer::singleShot(10000, &dialog, [&] { dialog.reject(); });

    EXPECT_EQ(ui::execModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(panelDisabled);
    EXPECT_TRUE(enabledWhileShown);
    // The dialog now belongs to the panel's window, which is why disabling the panel does not
    // reach it. It stays there after closing.
    EXPECT_EQ(dialog.parentWidget(), &form);
}

TEST(Application, HintFollowsTheControlUnderTheMouse)
{
    ui::Application app;
    QStringList hints;
    app.setOnHint([&] { hints << app.hint(); });
    auto *form = app.createForm<QWidget>();
    auto *panel = new QWidget(form);
    panel->setToolTip(QStringLiteral("Selección y ordenamientos"));
    auto *inner = new QWidget(panel);
    auto *status = new QWidget(form);
    status->setToolTip(QStringLiteral("corta"));
    // With both texts set, the status tip is the one used as the hint.
    status->setStatusTip(QStringLiteral("Notas Lurien"));
    QWidget foreign; // not owned by the application
    foreign.setToolTip(QStringLiteral("ajena"));

    // Five widgets give three changes: inner shows the panel's hint, the panel repeats it, status
    // brings its own, the form has none and clears it, and the foreign widget leaves it alone.
    for (QWidget *widget : {inner, panel, status, form, &foreign}) {
        // The event is sent straight to the widget, so neither a visible window nor a real mouse
        // is needed.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(widget, &enter);
    }

    // The inner widget shows its parent's hint; entering the panel changes
    // nothing, so the handler does not run again.
    EXPECT_EQ(hints, QStringList({"Selección y ordenamientos", "Notas Lurien", ""}));
}

TEST(Application, HelpNeedsAFileAndGoesToTheHandlerOrTheDesktop)
{
    ui::MessageScript script;
    ui::Application app;
    // Without a help file there is nothing to show, and the result says so.
    EXPECT_FALSE(app.showHelp(10));

    app.setHelpFile(QStringLiteral("/tmp/ayuda/nm.html"));
    EXPECT_TRUE(app.showHelp(10));
    // The script records the file that would otherwise open on the desktop.
    EXPECT_EQ(script.openedFiles(), QStringList({"/tmp/ayuda/nm.html"}));

    int shownContext = 0;
    // Once set, the handler is called with the context number, which the list of opened files does
    // not show.
    app.setHelpHandler([&](const QString &, int context) {
        shownContext = context;
        return true;
    });
    EXPECT_TRUE(app.showHelp(42));
    EXPECT_EQ(shownContext, 42);
}

TEST(Application, NumberedCursors)
{
    ui::Application app;
    app.setCursor(5, ui::resourceCursor(QStringLiteral("AYUDA")));

    // Number 5 was registered above. A number that nobody registered, such as 77, gives the arrow.
    const struct {
        int number;
        Qt::CursorShape shape;
    } cases[] = {
        {5, Qt::BitmapCursor},
        {ui::Cursor::Default, Qt::ArrowCursor},
        {ui::Cursor::HourGlass, Qt::WaitCursor},
        {ui::Cursor::Help, Qt::WhatsThisCursor},
        {77, Qt::ArrowCursor},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app.cursor(c.number).shape(), c.shape) << c.number;
    // The hot spot has to come from the resource: a cursor made from a picture without one gets
    // its centre.
    EXPECT_EQ(app.cursor(5).hotSpot(), QPoint(0, 0));
}

TEST(Application, ScreenCursorOverridesUntilSetBackToDefault)
{
    ui::Application app;
    app.setScreenCursor(ui::Cursor::HourGlass);
    // Must stop the test when it fails, as the next line follows the pointer.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. One return to Default has to undo three settings, so a
    // new cursor must replace the one before and not pile up on it.
    app.setScreenCursor(ui::Cursor::SqlWait);
    app.setScreenCursor(ui::Cursor::HandPoint);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    app.setScreenCursor(ui::Cursor::Default);

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Application, FormatSettingsSwitch)
{
    ui::Application app;
    // The setting belongs to the whole process. It is put back at the end for the tests that
    // follow.
    const bool before = rtl::formatsFollowSystem();
    app.setUpdateFormatSettings(false);
    EXPECT_FALSE(rtl::formatsFollowSystem());
    EXPECT_FALSE(app.updateFormatSettings());
    app.setUpdateFormatSettings(true);
    EXPECT_TRUE(rtl::formatsFollowSystem());
    rtl::setFormatsFollowSystem(before);
}

TEST(Application, FileNamesOfTheProgramAndTheModule)
{
    ui::Application app;
    EXPECT_EQ(ui::Application::exeName(), QCoreApplication::applicationFilePath());
    // Until another name is set, the module is the program itself.
    EXPECT_EQ(app.moduleFileName(), ui::Application::exeName());

    // The address of a function leads to the file it was loaded from, here the shared library and
    // not the test program.
    const QString library =
        ui::Application::fileNameContaining(reinterpret_cast<const void *>(&ui::messageBox));
    EXPECT_EQ(QFileInfo(library).fileName(), "liblurienUi.so");
    app.setModuleFileName(library);
    EXPECT_EQ(app.moduleFileName(), library);
}

} // namespace
