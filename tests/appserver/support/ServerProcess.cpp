/*
 * Runs the server program as a child process on behalf of the tests. A constructor readies the
 * database and key file by a blocking run of init, start() launches serve and waits for it, and
 * stop() or the destructor ends it. Each command gets the same database URL and key file, which is
 * what ties them to one installation. The log file is the one way back from a serving process:
 * waitListening() finds the port there and start() takes its failure text from it.
 */
#include "ServerProcess.h"

#include "TestDatabases.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <map>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>

namespace testserver
{

ServerProcess::ServerProcess(suitedb::Dialect dialect, const QString &name)
    : ServerProcess(dialect, name, testdb::createUrl(dialect, name))
{
}

ServerProcess::ServerProcess(suitedb::Dialect dialect, const QString &name, const QString &url)
    : m_dialect(dialect), m_url(url), m_keyFile(testdb::scratchDir() + "/" + name + ".key"),
      m_logFile(testdb::scratchDir() + "/" + name + ".log")
{
    // A key file left by an earlier server of this name goes first, so init starts without one.
    QFile::remove(m_keyFile);
    const CommandResult init =
        run({"init", "--demo", "--password-stdin"}, demoPassword.toUtf8() + "\n");
    if (init.exitCode != 0)
        throw std::runtime_error("init failed: " + init.standardError.toStdString());
}

// No init runs here, so `first` must have been built before. The name should differ from that of
// `first`, as both would otherwise write to one log.
ServerProcess::ServerProcess(const ServerProcess &first, const QString &name)
    : m_dialect(first.m_dialect), m_url(first.m_url), m_keyFile(first.m_keyFile),
      m_logFile(testdb::scratchDir() + "/" + name + ".log")
{
}

ServerProcess::~ServerProcess()
{
    if (m_process)
        stop();
}

CommandResult ServerProcess::run(const QStringList &arguments, const QByteArray &input) const
{
    QProcess process;
    process.start(LURIEN_APPSERVER_EXE,
                  QStringList{"--db", m_url, "--key-file", m_keyFile} + arguments);
    process.write(input);
    // Closing the channel gives the command an end of input, so one that reads to the end does not
    // hang.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A process killed by a signal has no exit code of its own; -1 keeps that apart from 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError()};
}

void ServerProcess::start(const QStringList &extra)
{
    launch(extra);
    if (!waitListening(30000))
        throw std::runtime_error("the server did not start: " + log().toStdString());
}

void ServerProcess::launch(const QStringList &extra)
{
    // The log goes to a file: a pipe nobody reads would fill and stall the server.
    QFile::remove(m_logFile);
    m_process = std::make_unique<QProcess>();
    m_process->setStandardErrorFile(m_logFile);
    // The server ends with the test program however that ends (a crash, an
    // _exit), as the destructor's SIGTERM does not come then.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(serverExecutable(), QStringList{"--db", m_url, "--key-file", m_keyFile,
                                                     "serve", "--listen", "127.0.0.1:0"} +
                                             extra);
}

bool ServerProcess::waitListening(int milliseconds)
{
    static const QRegularExpression listening(
        QStringLiteral("escuchando en https?://[^:]+:(\\d+)"));
    // The log is looked at once even for 0 milliseconds, then every 50.
    for (int waited = 0; waited <= milliseconds; waited += 50) {
        const auto match = listening.match(QString::fromUtf8(log()));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
        if (m_process->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

// Needs a launched process. The code is read before reset() drops the object that holds it, and
// the empty pointer keeps the destructor from stopping twice.
int ServerProcess::stop(int signal)
{
    ::kill(pid_t(m_process->processId()), signal);
    m_process->waitForFinished(30000);
    const int code = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    m_process.reset();
    return code;
}

QByteArray ServerProcess::log() const
{
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString serverExecutable()
{
    return QStringLiteral(LURIEN_APPSERVER_EXE);
}

ServerProcess &sharedServer(suitedb::Dialect dialect)
{
    static std::map<suitedb::Dialect, std::unique_ptr<ServerProcess>> servers;
    // The first call for an engine leaves an empty slot here, which is filled below; later calls
    // get the same server with whatever data earlier tests left in it.
    auto &server = servers[dialect];
    if (!server) {
        server = std::make_unique<ServerProcess>(dialect, dialect == suitedb::Dialect::Sqlite
                                                              ? QStringLiteral("shared_sqlite")
                                                              : QStringLiteral("shared_pg"));
        server->start();
    }
    return *server;
}

} // namespace testserver
