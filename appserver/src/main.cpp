// lurien-appserver: creates the suite's database, manages its users and
// serves the module's server objects (see CommandLine.h and PROTOCOL.md).
#include "CommandLine.h"
#include "CompanyAdmin.h"
#include "HttpServer.h"
#include "InitCommand.h"
#include "MailboxCipher.h"
#include "PgClientRole.h"
#include "PgStartup.h"
#include "QtMessageLog.h"
#include "ServerContext.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "ServiceRequests.h"
#include "SqliteEngine.h"
#include "UserAdmin.h"
#include "WorkerDatabase.h"

#include "db/Connection.h"
#include "rtl/Exception.h"
#include "rtl/VersionInfo.h"
#include "suitedb/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

using namespace appserver;

namespace
{

// One line of standard input, without its line end.
QString readSecretLine(const char *what)
{
    std::string line;
    if (!std::getline(std::cin, line))
        throw rtl::InOutError(
            QStringLiteral("Falta %1 en la entrada estándar").arg(QString::fromUtf8(what)));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// An empty path gives a cipher without a key, which runServe() detects through hasKey(). Only
// runInit() passes createMissing as true; for the other commands a mistyped path goes straight to
// fromKeyFile() and never produces a new key, which could not read passwords stored under the
// former one.
MailboxCipher mailboxCipher(const QString &keyFile, bool createMissing)
{
    if (keyFile.isEmpty())
        return MailboxCipher();
    if (createMissing && !QFile::exists(keyFile)) {
        MailboxCipher::createKeyFile(keyFile);
        log::info(QStringLiteral("clave de cifrado nueva en %1").arg(keyFile));
    }
    return MailboxCipher::fromKeyFile(keyFile);
}

void runInit(CommandLine &line)
{
    if (line.passwordFromStdin)
        line.init.demoPassword = readSecretLine("la contraseña de los usuarios de demostración");
    const QString &keyFile = line.settings.keyFile;
    const bool keyMade = !keyFile.isEmpty() && !QFile::exists(keyFile);
    try {
        const MailboxCipher cipher = mailboxCipher(keyFile, true);
        ServerConnection connection(line.settings.database);
        initDatabase(connection, line.init, cipher, line.settings.client.pgRole);
    } catch (const rtl::Exception &) {
        // A failed init leaves no key that a later one would take for its own.
        if (keyMade)
            QFile::remove(keyFile);
        throw;
    }
}

void runUserAdd(CommandLine &line)
{
    if (line.passwordFromStdin)
        line.user.password = readSecretLine("la contraseña");
    // The order of the two reads is the input's format: with both options the user's password is
    // the first line and the mailbox password the second; with one option its value is the first
    // line.
    if (line.mailboxPasswordFromStdin)
        line.user.mailboxPassword = readSecretLine("la contraseña del correo");
    const MailboxCipher cipher = mailboxCipher(line.settings.keyFile, false);
    ServerConnection connection(line.settings.database);
    saveUser(connection.connection(), line.user, cipher);
    log::info(QStringLiteral("usuario %1 guardado").arg(line.user.code.trimmed().toUpper()));
}

void runCompanyAdd(const CommandLine &line)
{
    ServerConnection connection(line.settings.database);
    saveCompany(connection.connection(), line.company);
    log::info(QStringLiteral("empresa %1 guardada").arg(line.company.code));
}

void runCompanyList(const CommandLine &line)
{
    ServerConnection connection(line.settings.database);
    for (const Company &company : listCompanies(connection.connection()))
        std::cout << companyLine(company).toStdString() << '\n';
    std::cout.flush();
}

// Whether SIGTERM or SIGINT came (they are blocked: they wait to be taken).
bool stopSignalPending()
{
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1;
}

// The schema must be there, and gets the columns added since it was made;
// on PostgreSQL the sessions' table is made when missing, the client role's
// grants and policies are brought up to date and the role must be a
// restricted one. StartStopped when a stop signal comes while it waits for
// locks.
void checkDatabase(const ServerSettings &settings)
{
    ServerConnection check(settings.database, settings.client);
    try {
        sql::run(check.connection(), QStringLiteral("SELECT COUNT(*) FROM SV_SPROG WHERE 1 = 0"));
    } catch (const rtl::DatabaseError &) {
        throw rtl::DatabaseError(
            QStringLiteral("%1 no tiene el esquema del servidor: ejecute init primero")
                .arg(settings.database.displayText));
    }
    QSqlDatabase database = check.connection().database();
    for (const QString &column : suitedb::upgradeSchema(database))
        log::info(QStringLiteral("columna %1 añadida al esquema").arg(column));
    if (!check.isPostgres())
        return;
    preparePgDatabase(check, settings.client.pgRole, StartWait(), stopSignalPending);
    pgrole::checkRestrictedRole(check.clientConnection());
    if (pgrole::seesOtherSessions(check.clientConnection()))
        log::warning(
            QStringLiteral("las sesiones de clientes ven los textos de las sentencias de las "
                           "otras (pg_stat_activity, pg_stat_get_activity): el rol %1 los "
                           "conserva porque el dueño de la base no es superusuario; un "
                           "superusuario debe quitárselos a PUBLIC (REVOKE)")
                .arg(settings.client.pgRole));
}

void runServe(const CommandLine &line)
{
    // SIGTERM and SIGINT go to one watcher thread; every other thread
    // (created after this) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ServerSettings settings = line.settings;
    settings.metrics.token = readMetricsToken(settings.metrics.tokenFile);
    ServerContext context(settings, mailboxCipher(settings.keyFile, false));
    try {
        checkDatabase(settings);
    } catch (const StartStopped &) {
        log::info(QStringLiteral("señal de parada recibida antes de empezar a escuchar: detenido"));
        return;
    }
    if (!context.cipher.hasKey())
        log::warning(QStringLiteral("sin --key-file: las contraseñas de correo no se pueden leer"));

    HttpServer server(context);
    const int port = server.bind();
    std::thread watcher([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        log::info(
            QStringLiteral("señal %1 recibida: se terminan las peticiones en curso").arg(signal));
        server.stop();
    });
    log::info(QStringLiteral("escuchando en %1://%2:%3 con %4 hilos, base %5")
                  .arg(line.settings.tlsCertificate.isEmpty() ? QStringLiteral("http")
                                                              : QStringLiteral("https"),
                       line.settings.listenHost)
                  .arg(port)
                  .arg(line.settings.threads)
                  .arg(line.settings.database.displayText));
    server.run();
    pthread_kill(watcher.native_handle(), SIGTERM); // ends the watcher when it still waits
    watcher.join();
    log::info(QStringLiteral("detenido"));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's messages, those of the application object's start included, are
    // events of the log like the server's own.
    log::installQtMessageLog();
    if (!configureSqliteEngine())
        log::warning(
            QStringLiteral("SQLite ya estaba en uso: sus estadísticas de memoria siguen activas"));
    QCoreApplication app(argc, argv);
    CommandLine line;
    try {
        line = parseCommandLine(app.arguments().mid(1));
    } catch (const rtl::Exception &error) {
        std::cerr << error.message().toStdString() << std::endl;
        return 2;
    }
    try {
        switch (line.command) {
        case CommandLine::Help:
            std::cout << usageText().toStdString() << std::endl;
            break;
        case CommandLine::Version:
            std::cout << rtl::versionLine(reinterpret_cast<const void *>(&runServe)).toStdString()
                      << std::endl;
            break;
        case CommandLine::Init:
            runInit(line);
            break;
        case CommandLine::UserAdd:
            runUserAdd(line);
            break;
        case CommandLine::CompanyAdd:
            runCompanyAdd(line);
            break;
        case CommandLine::CompanyList:
            runCompanyList(line);
            break;
        case CommandLine::Serve:
            runServe(line);
            break;
        }
    } catch (const rtl::Exception &error) {
        log::error(error.message());
        return 1;
    }
    return 0;
}
