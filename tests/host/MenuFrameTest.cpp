// The menu's frame around a program and the menu window holding it: the
// library loaded by its suite name, the program's window embedded in the
// frame and sized through CambiarTamano, closed and opened again in one
// session, and unloaded when the menu closes.

#include "../module/DialogScreenshot.h"
#include "MenuWindow.h"
#include "ModuleFrame.h"
#include "PersonInput.h"

#include "rtl/Exception.h"
#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace
{

// Drives the frame at two levels: the first tests call open and unload on a bare ModuleFrame, the
// later ones press a MenuWindow's buttons and read its labels and its programFrame. Both fixtures
// share one MessageScript, which exists before any window and outlives them. The data server is
// out of reach throughout, so what is checked is loading, embedding, sizing and unloading. Program
// windows are watched through QPointers, which turn null on destruction and so tell an unloaded
// program from a hidden one.
const QString kSuiteName = QStringLiteral("ZOrvalt.dll");

// The values are matched by position alone, so the list has to keep the order EntryArguments
// expects.
host::EntryArguments arguments()
{
    return {QString(),
            QStringLiteral("DCOM"),
            QStringLiteral("sesion"),
            QStringLiteral("127.0.0.1:1"),
            QStringLiteral("DEMOC"),
            QStringLiteral("dato"),
            QStringLiteral("1C"),
            QString(),
            QStringLiteral("1.0.0;01/02/2024")};
}

// The program's start-up cannot reach the server at port 1: what it reports
// is answered here.
class MenuFrameTest : public ::testing::Test
{
protected:
    // As a base class member it is built before MenuWindowTest's window and destroyed after it, so
    // messages shown while the menu closes still find it.
    ui::MessageScript script;
};

TEST_F(MenuFrameTest, EmbedsTheProgramsWindowAndPassesItsSizeOn)
{
    host::ModuleFrame frame;
    frame.resize(800, 600);
    frame.show();
    frame.open(kSuiteName, arguments());

    QWidget *program = frame.programWindow();
    ASSERT_NE(program, nullptr);
    // The class is compared by its name as text, so the test needs no header of the program's
    // library.
    EXPECT_STREQ(program->metaObject()->className(), "TFrmOrvalt");
    EXPECT_EQ(program->parentWidget(), &frame);
    EXPECT_TRUE(program->isVisible());
    EXPECT_TRUE(frame.libraryFile().endsWith(QStringLiteral("/libZOrvalt.so")));
    // The program gets the frame's size less 2 across and 18 down: 800 x 600 leaves 798 x 582,
    // both as its limit and as its actual geometry.
    EXPECT_EQ(program->maximumHeight(), 600 - 18);
    EXPECT_EQ(program->maximumWidth(), 800 - 2);
    EXPECT_EQ(program->geometry(), QRect(0, 0, 798, 582));

    frame.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(program->maximumHeight(), 700 - 18);
    EXPECT_EQ(program->maximumWidth(), 900 - 2);
    EXPECT_EQ(program->geometry(), QRect(0, 0, 898, 682));
}

TEST_F(MenuFrameTest, UnloadingFreesTheProgramAndTheFrameTakesItAgain)
{
    host::ModuleFrame frame;
    frame.show();
    frame.open(kSuiteName, arguments());
    QPointer<QWidget> program = frame.programWindow();
    int unloads = 0;
    QObject::connect(&frame, &host::ModuleFrame::unloaded, [&unloads] { ++unloads; });

    frame.unload();
    // The second call finds nothing loaded and has to do nothing: the signal count stays at 1.
    frame.unload();

    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(frame.isLoaded());
    EXPECT_TRUE(program.isNull());
    frame.open(kSuiteName, arguments());
    EXPECT_NE(frame.programWindow(), nullptr);
    EXPECT_TRUE(frame.isLoaded());
}

TEST_F(MenuFrameTest, AProgramWindowClosingByItselfIsUnloaded)
{
    host::ModuleFrame frame;
    frame.show();
    frame.open(kSuiteName, arguments());
    QPointer<QWidget> program = frame.programWindow();

    // The close comes from the program's side, not through unload; the events are run so that work
    // queued by it is done before the checks.
    program->close();
    QApplication::processEvents();

    EXPECT_FALSE(frame.isLoaded());
    EXPECT_TRUE(program.isNull());
}

// The frame lets the error through to its caller and stays empty. Turning it into a message is the
// menu's part, tested at the end.
TEST_F(MenuFrameTest, AMissingLibraryIsReportedAndNothingIsLoaded)
{
    host::ModuleFrame frame;
    EXPECT_THROW(frame.open(QStringLiteral("ZNoExiste.dll"), arguments()), rtl::OSError);
    EXPECT_FALSE(frame.isLoaded());
    EXPECT_EQ(frame.programWindow(), nullptr);
}

class MenuWindowTest : public MenuFrameTest
{
protected:
    MenuWindowTest()
    {
        host::MenuOptions options;
        options.server = QStringLiteral("127.0.0.1:1");
        // The session is put together by hand, since no server is there to log in to.
        window = std::make_unique<host::MenuWindow>(
            options, wire::HostSession{QStringLiteral("sesion"), QStringLiteral("DEMOC"), {}});
        person::showActive(window.get());
    }

    void click(const char *name)
    {
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
        // A failed assertion leaves only this helper; the calling test runs on without the click.
        ASSERT_NE(button, nullptr) << name;
        person::click(button);
        QApplication::processEvents();
    }
    QString status(const char *name) const
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    bool enabled(const char *name) const
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled();
    }

    std::unique_ptr<host::MenuWindow> window;
};

TEST_F(MenuWindowTest, TheStatusShowsTheUserTheServerAndThatNothingIsOpen)
{
    EXPECT_EQ(status("LblUsuario"), QStringLiteral("Usuario: DEMOC"));
    EXPECT_EQ(status("LblServidor"), QStringLiteral("Servidor: 127.0.0.1:1"));
    EXPECT_EQ(status("LblEstado"), QStringLiteral("Ningún programa abierto"));
    EXPECT_TRUE(enabled("BtnAbrir"));
    EXPECT_FALSE(enabled("BtnCerrar"));
}

TEST_F(MenuWindowTest, TheProgramOpensInsideTheMenuAndFollowsTheFramesSize)
{
    click("BtnAbrir");

    host::ModuleFrame *frame = window->programFrame();
    ASSERT_TRUE(frame->isLoaded());
    QWidget *program = frame->programWindow();
    // window() climbs to the top-level widget, so equality shows that the program is a part of the
    // menu and has no window of its own.
    EXPECT_EQ(program->window(), window.get());
    EXPECT_EQ(status("LblEstado"),
              QStringLiteral("Programa abierto: ZOrvalt - Exportación de movimientos"));
    EXPECT_FALSE(enabled("BtnAbrir"));
    EXPECT_TRUE(enabled("BtnCerrar"));
    // At the menu's first size the program's form has its stored size.
    EXPECT_EQ(program->size(), QSize(674, 477));
    EXPECT_TRUE(SaveDialogScreenshot(*window, QStringLiteral("menu_program.png")));

    // What the window gains goes wholly to the program: 100 and 50 more turn 674 x 477 into 774 x
    // 527.
    window->resize(window->width() + 100, window->height() + 50);
    QApplication::processEvents();
    EXPECT_EQ(program->maximumWidth(), frame->width() - 2);
    EXPECT_EQ(program->maximumHeight(), frame->height() - 18);
    EXPECT_EQ(program->size(), QSize(674 + 100, 477 + 50));
}

TEST_F(MenuWindowTest, AProgramClosedIsOpenedAgainInTheSameSession)
{
    click("BtnAbrir");
    QPointer<QWidget> first = window->programFrame()->programWindow();

    click("BtnCerrar");
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(window->programFrame()->isLoaded());
    EXPECT_EQ(status("LblEstado"), QStringLiteral("Ningún programa abierto"));
    EXPECT_TRUE(enabled("BtnAbrir"));

    click("BtnAbrir");
    ASSERT_TRUE(window->programFrame()->isLoaded());
    EXPECT_NE(window->programFrame()->programWindow(), nullptr);
    EXPECT_EQ(window->programFrame()->programWindow()->window(), window.get());
}

TEST_F(MenuWindowTest, ClosingTheMenuUnloadsTheProgram)
{
    click("BtnAbrir");
    QPointer<QWidget> program = window->programFrame()->programWindow();

    // No events are run after this, so the unload has to happen within close() itself. The menu
    // object stays owned by the fixture and can still be asked for its frame.
    window->close();

    EXPECT_FALSE(window->programFrame()->isLoaded());
    EXPECT_TRUE(program.isNull());
}

TEST_F(MenuWindowTest, AProgramNamedAtTheStartIsOpened)
{
    // A name not in the menu gives false and loads nothing. A known one is matched whatever its
    // case, and the frame then carries the spelling of kSuiteName, not the one typed.
    EXPECT_FALSE(window->openAtStart(QStringLiteral("ZOtro.dll")));
    EXPECT_FALSE(window->programFrame()->isLoaded());

    EXPECT_TRUE(window->openAtStart(QStringLiteral("zorvalt.DLL")));
    EXPECT_TRUE(window->programFrame()->isLoaded());
    EXPECT_EQ(window->programFrame()->suiteName(), kSuiteName);
}

TEST_F(MenuWindowTest, AProgramThatCannotBeLoadedIsShownAndNothingIsOpen)
{
    // No program library carries this name: the list's entry is changed to it.
    auto *programs = window->findChild<QListWidget *>(QStringLiteral("LstProgramas"));
    // The suite name to open is read from the current entry's user data, so changing that is
    // enough to make the click on BtnAbrir fail to load.
    programs->currentItem()->setData(Qt::UserRole, QStringLiteral("ZNoExiste.dll"));

    click("BtnAbrir");

    ASSERT_FALSE(script.messages().isEmpty());
    EXPECT_EQ(script.messages().last().kind, ui::MessageKind::Error);
    // Only the bare name is looked for, so the message may name the file with any prefix or
    // extension.
    EXPECT_TRUE(script.messages().last().text.contains(QStringLiteral("ZNoExiste")))
        << script.messages().last().text.toStdString();
    EXPECT_FALSE(window->programFrame()->isLoaded());
    EXPECT_EQ(status("LblEstado"), QStringLiteral("Ningún programa abierto"));
}

} // namespace
