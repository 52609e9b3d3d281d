#pragma once
// The real lurien-appserver, run as a separate process on loopback: a fresh
// database made by its own `init --demo`, then `serve` on a free port until
// the test stops it (SIGTERM).

#include "suitedb/Schema.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <memory>

namespace testserver
{

// The demo users' password given to `init --password-stdin`.
inline const QString demoPassword = QStringLiteral("clave-demo-1");

struct CommandResult {
    int exitCode = -1;
    QByteArray standardError;
};

class ServerProcess
{
public:
    // Creates the database `name` and runs init --demo on it.
    ServerProcess(suitedb::Dialect dialect, const QString &name);
    // Runs init --demo on the database of `url`, which the test made.
    ServerProcess(suitedb::Dialect dialect, const QString &name, const QString &url);
    // Another server on the database (and key file) of `first`, logging to a
    // file of its own `name`.
    ServerProcess(const ServerProcess &first, const QString &name);
    ~ServerProcess(); // stops the server when it still runs

    // Runs `lurien-appserver --db URL --key-file K <arguments>`, feeding `input`.
    CommandResult run(const QStringList &arguments, const QByteArray &input = {}) const;
    // serve --listen 127.0.0.1:0 plus `extra`; waits until it listens.
    void start(const QStringList &extra = {});
    // The same without waiting; then whether it listens within `milliseconds`
    // (false at once when it ended).
    void launch(const QStringList &extra = {});
    bool waitListening(int milliseconds);
    // Sends the signal (SIGTERM by default); returns the exit code.
    int stop(int signal = SIGTERM);

    // The running server's process id, for signals a test sends while it
    // goes on (stop() waits for the end).
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    QString computerName() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }
    QString databaseUrl() const { return m_url; }
    suitedb::Dialect dialect() const { return m_dialect; }
    // What the server wrote to standard error so far.
    QByteArray log() const;

private:
    suitedb::Dialect m_dialect;
    QString m_url;
    QString m_keyFile;
    QString m_logFile;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// The lurien-appserver program of this build.
QString serverExecutable();

// One server per engine for the whole test program, on its own demo database.
ServerProcess &sharedServer(suitedb::Dialect dialect);

} // namespace testserver
