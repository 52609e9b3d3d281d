// The menu's frame around a program: the library loaded by its suite name,
// the program's window embedded, the frame's size passed on, and the program
// unloaded when the frame closes.

#include "ModuleFrame.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

namespace
{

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

TEST(MenuFrame, EmbedsTheProgramsWindowAndPassesItsSizeOn)
{
    host::ModuleFrame frame(QStringLiteral("ZOrvalt.dll"));
    frame.open(arguments());
    frame.show();

    QWidget *program = frame.programWindow();
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(program->metaObject()->className(), "TFrmOrvalt");
    EXPECT_EQ(program->parentWidget(), &frame);
    EXPECT_TRUE(program->isVisible());
    EXPECT_TRUE(frame.libraryFile().endsWith(QStringLiteral("/libZOrvalt.so")));

    frame.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(program->maximumHeight(), 600 - 18);
    EXPECT_EQ(program->maximumWidth(), 800 - 2);
}

TEST(MenuFrame, ClosingUnloadsTheProgramAndReleasesTheLibrary)
{
    host::ModuleFrame frame(QStringLiteral("ZOrvalt.dll"));
    frame.open(arguments());
    frame.show();
    QPointer<QWidget> program = frame.programWindow();
    bool unloaded = false;
    QObject::connect(&frame, &host::ModuleFrame::unloaded, [&unloaded] { unloaded = true; });

    frame.close();

    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(frame.isLoaded());
    EXPECT_TRUE(program.isNull());
    // The frame can take the program again.
    frame.open(arguments());
    EXPECT_NE(frame.programWindow(), nullptr);
}

TEST(MenuFrame, AMissingLibraryIsReportedAndNothingIsLoaded)
{
    host::ModuleFrame frame(QStringLiteral("ZNoExiste.dll"));
    EXPECT_THROW(frame.open(arguments()), rtl::OSError);
    EXPECT_FALSE(frame.isLoaded());
    EXPECT_EQ(frame.programWindow(), nullptr);
}

} // namespace
