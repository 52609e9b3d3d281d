// lurien-menu: logs in on the application server, then lists the suite's
// programs; the program opened runs in a frame of the menu's window.

#include "LoginDialog.h"
#include "MenuOptions.h"
#include "MenuWindow.h"

#include "rtl/VersionInfo.h"
#include "ui/Guard.h"
#include "ui/QtTranslations.h"
#include "wire/RemoteHostLogin.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace
{

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stream);
    std::fflush(stream);
}

// --quit-after-load: the selected program is opened, shown, and closed again.
int loadOnce(host::MenuWindow &window)
{
    try {
        host::ModuleFrame *frame = window.openProgram();
        QApplication::processEvents();
        const QWidget *program = frame->programWindow();
        printLine(stdout, QStringLiteral("Programa cargado: %1").arg(frame->libraryFile()));
        printLine(stdout, QStringLiteral("Ventana embebida: %1 %2x%3")
                              .arg(QString::fromLatin1(program->metaObject()->className()))
                              .arg(program->width())
                              .arg(program->height()));
        window.closeProgram();
        printLine(stdout, QStringLiteral("Programa descargado"));
        return 0;
    } catch (const std::exception &error) {
        printLine(stderr, ui::exceptionMessage(error));
        return 3;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The help and the version need no display: a plain core application
    // reads the line, and the window system starts only when they were not
    // what was asked for (a value such as --user --help).
    std::unique_ptr<QCoreApplication> application;
    if (host::asksOnlyForText(argc, argv))
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
    // The parser's help and messages, like every dialog of the menu, in Spanish.
    ui::installSpanishQtTexts();
    QString error;
    const std::optional<host::MenuOptions> options =
        host::parseMenuOptions(QCoreApplication::arguments(), error);
    if (!options) {
        printLine(stderr, error);
        return 2;
    }
    if (!options->helpText.isEmpty()) {
        printLine(stdout, options->helpText);
        return 0;
    }
    if (options->version) {
        printLine(stdout, rtl::versionLine(reinterpret_cast<const void *>(&printLine)));
        return 0;
    }
    if (!qobject_cast<QApplication *>(application.get())) {
        application.reset();
        application = std::make_unique<QApplication>(argc, argv);
        ui::installSpanishQtTexts();
    }

    const host::LoginDialog::Login login = [server = options->server](const QString &user,
                                                                      const QString &password) {
        return wire::remoteHostLogin(server, user, password);
    };
    wire::HostSession session;
    if (options->passwordFromStdin) {
        QTextStream input(stdin);
        try {
            session = login(options->user, input.readLine());
        } catch (const std::exception &loginError) {
            printLine(stderr, ui::exceptionMessage(loginError));
            return 1;
        }
    } else {
        host::LoginDialog dialog(login, options->user);
        if (dialog.exec() != QDialog::Accepted)
            return 1;
        session = dialog.session();
    }

    host::MenuWindow window(*options, session);
    window.show();
    if (options->quitAfterLoad)
        return loadOnce(window);
    if (!options->program.isEmpty() && !window.openAtStart(options->program))
        printLine(stderr, QStringLiteral("Programa desconocido: %1").arg(options->program));
    return QApplication::exec();
}
