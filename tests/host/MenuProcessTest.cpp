// lurien-menu as a program: it logs in on the real application server
// process, loads the module, embeds its window and unloads it again.

#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace
{

struct MenuRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the menu to its end and collects what it printed. The checks inside are EXPECTs because an
// ASSERT cannot be used in a function that returns a value.
MenuRun runMenu(const QStringList &arguments, const QString &password)
{
    QProcess menu;
    menu.start(QStringLiteral(LURIEN_MENU_EXE), arguments);
    EXPECT_TRUE(menu.waitForStarted());
    // The password travels as one line on standard input, which --password-stdin asks for, and so
    // stays out of the argument list. Closing the channel then gives the menu an end of input.
    menu.write((password + u'\n').toUtf8());
    menu.closeWriteChannel();
    EXPECT_TRUE(menu.waitForFinished(60000));
    return {menu.exitCode(), QString::fromUtf8(menu.readAllStandardOutput()),
            QString::fromUtf8(menu.readAllStandardError())};
}

// No --program is passed, so the module that gets loaded is the menu's own choice. With
// --quit-after-load the menu ends by itself, which the wait in runMenu depends on.
QStringList loginOn(const QString &server)
{
    return {QStringLiteral("--server"),
            server,
            QStringLiteral("--user"),
            QStringLiteral("DEMOC"),
            QStringLiteral("--password-stdin"),
            QStringLiteral("--company"),
            QStringLiteral("1C"),
            QStringLiteral("--quit-after-load")};
}

testserver::ServerProcess &server()
{
    return testserver::sharedServer(suitedb::Dialect::Sqlite);
}

TEST(MenuProcess, LogsInLoadsTheModuleEmbedsItsWindowAndUnloadsIt)
{
    const MenuRun run = runMenu(loginOn(server().computerName()), testserver::demoPassword);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("/libZOrvalt.so"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Ventana embebida: TFrmOrvalt 674x477")))
        << run.output.toStdString();
    // The unload message must be the very last output, so nothing is printed after it.
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("Programa descargado\n")));
}

TEST(MenuProcess, AWrongPasswordEndsTheMenuWithTheServersMessage)
{
    // Kept in a variable so that both output streams can be searched for it below.
    const QString typed = QStringLiteral("no-es-la-clave");
    const MenuRun run = runMenu(loginOn(server().computerName()), typed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Usuario o contraseña inválidos")))
        << run.errors.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("Programa cargado")));
    EXPECT_FALSE(run.output.contains(typed) || run.errors.contains(typed));
}

TEST(MenuProcess, AnUnreachableServerEndsTheMenu)
{
    // The login is complete and correct except for the address, so the failure comes from the
    // connection. Only the presence of an error text is checked, not its wording.
    const MenuRun run = runMenu(loginOn(QStringLiteral("127.0.0.1:1")), testserver::demoPassword);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.errors.trimmed().isEmpty());
    EXPECT_FALSE(run.output.contains(QStringLiteral("Programa cargado")));
}

} // namespace
