#pragma once
// A real SMTP server on loopback for tests: the aiosmtpd script beside this
// file, run by python3, with a throwaway certificate authority made by
// openssl, optional implicit TLS or STARTTLS and an optional required login.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

enum class ServerMode { Plain, ImplicitTls, StartTls };

class SmtpTestServer
{
public:
    // user empty: no login asked for.
    SmtpTestServer(ServerMode mode, const QString &user = QString(),
                   const QString &password = QString());
    ~SmtpTestServer();

    int port() const { return m_port; }
    // PEM of the authority that signed the server's certificate (for
    // 127.0.0.1 and localhost).
    QString caFile() const;
    // What the server stored, one object per message, in arrival order.
    QList<QJsonObject> received() const;

    // A port nothing listens on.
    static int unusedPort();

private:
    void makeCertificates();

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};
