/*
 * Runs a mail server script in a child python3 process, so that a test can point a client at it
 * and then read back what it stored. Construction goes in a fixed order: store folder,
 * certificates when TLS is wanted, command line, start, and a wait for the script's ready line. A
 * constructed object therefore has a server that has announced itself. Messages come back through
 * numbered JSON files in the store folder, not through the process's output.
 */
#include "SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>

#include <stdexcept>

namespace
{

void runOpenSsl(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    // The wait also fails when openssl could not be started, so a missing program ends here as
    // well as a failed command or one that runs past 60 seconds.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + ": " +
                                 openssl.readAllStandardError().toStdString());
}

QString sourceDir()
{
    const QByteArray root = qgetenv("LURIEN_SOURCE_DIR");
    return root.isEmpty() ? QStringLiteral(LURIEN_MAIL_TEST_DIR)
                          : QString::fromLocal8Bit(root) + QStringLiteral("/tests/mail");
}

} // namespace

int SmtpTestServer::unusedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe closes on return, which leaves the
    // number for the server to bind.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

SmtpTestServer::SmtpTestServer(ServerMode mode, const QString &user, const QString &password)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("store"));
    QStringList arguments{sourceDir() + QStringLiteral("/smtp_store_server.py"),
                          QStringLiteral("--store"), m_dir.filePath(QStringLiteral("store"))};
    if (mode != ServerMode::Plain) {
        makeCertificates();
        arguments << QStringLiteral("--cert") << m_dir.filePath(QStringLiteral("server.pem"))
                  << QStringLiteral("--key") << m_dir.filePath(QStringLiteral("server.key"))
                  << QStringLiteral("--mode")
                  << (mode == ServerMode::ImplicitTls ? QStringLiteral("implicit")
                                                      : QStringLiteral("starttls"));
    }
    if (!user.isEmpty())
        arguments << QStringLiteral("--user") << user << QStringLiteral("--password") << password;

    m_port = unusedPort();
    arguments << QStringLiteral("--port") << QString::number(m_port);
    m_process = std::make_unique<QProcess>();
    // Standard error goes straight to the test's own, so the script's messages stay visible and
    // cannot mix with the ready line read below.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process->waitForStarted(10000))
        throw std::runtime_error("python3 did not start");
    // Data may arrive before its newline, so the wait repeats until a whole line is there. Each
    // wait allows 30 seconds.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(30000))
            throw std::runtime_error("SMTP test server did not come up");
    }
    if (m_process->readLine().trimmed() != "ready")
        throw std::runtime_error("SMTP test server said something unexpected");
}

SmtpTestServer::~SmtpTestServer()
{
    // End of input comes first and kill only after ten seconds. m_dir is declared before
    // m_process, so the folder is removed after the process object is gone.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString SmtpTestServer::caFile() const
{
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

void SmtpTestServer::makeCertificates()
{
    const QString d = m_dir.path();
    runOpenSsl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=Lurien Test CA", "-keyout", "ca.key", "-out", "ca.pem"});
    runOpenSsl(d, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                   "server.key", "-out", "server.csr"});
    QFile ext(m_dir.filePath(QStringLiteral("san.ext")));
    if (!ext.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write san.ext");
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Closing flushes the text to disk before openssl reads it by name.
    ext.close();
    runOpenSsl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                   "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem"});
}

QList<QJsonObject> SmtpTestServer::received() const
{
    QList<QJsonObject> messages;
    const QDir store(m_dir.filePath(QStringLiteral("store")));
    // Counting stops at the first number without a file: with 1.json, 2.json and 4.json, two
    // messages come back.
    for (int n = 1;; ++n) {
        QFile file(store.filePath(QString::number(n) + QStringLiteral(".json")));
        if (!file.open(QIODevice::ReadOnly))
            break;
        messages += QJsonDocument::fromJson(file.readAll()).object();
    }
    return messages;
}
