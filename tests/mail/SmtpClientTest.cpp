/*
 * Sends real messages through SmtpClient to a test server on the local machine and compares what
 * the server stored with what was sent. One parameterized test covers the ways to connect, with
 * and without encryption and login; the others cover refusals. These separate SmtpConnectError,
 * for a server that cannot be reached or whose certificate is not accepted, from SmtpSendError,
 * for a refused login or a message that cannot be sent. Each test starts its own server where it
 * needs one and takes the client's settings from it, so the port and the certificate authority
 * match.
 */
#include "SmtpTestServer.h"

#include "mail/MailErrors.h"
#include "mail/SmtpClient.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mail;

namespace
{

const QString kUser = QStringLiteral("remitente@lurien.test");
const QString kPassword = QStringLiteral("Cl4ve-Secreta");

// The server's mode and the client's security are set separately and must fit each other. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores.
struct Channel {
    const char *name;
    ServerMode server;
    Security security;
    bool login;
};

class SmtpDelivery : public ::testing::TestWithParam<Channel>
{
};

QByteArray everyByte()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one would never reach 256.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // 256 values 40 times over make 10240 bytes, with zeros, line ends and bytes above 127 among
    // them.
    return bytes.repeated(40); // several base64 lines
}

// Returns the full path, ready to be used as an attachment. The file is closed when the function
// ends, so its bytes are on disk before the client reads them.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// User and password are filled in even when login is false, so the flag alone must decide whether
// the client logs in.
SmtpSettings settingsFor(const SmtpTestServer &server, Security security, bool login)
{
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.security = security;
    settings.login = login;
    settings.user = kUser;
    settings.password = kPassword;
    settings.caFile = server.caFile();
    settings.timeoutSeconds = 20;
    return settings;
}

MailMessage simpleMessage()
{
    MailMessage message;
    message.from = {QStringLiteral("Remitente"), kUser};
    message.to = {{QString(), QStringLiteral("destino@lurien.test")}};
    message.subject = QStringLiteral("Prueba");
    message.body = QStringLiteral("Hola");
    return message;
}

} // namespace

TEST_P(SmtpDelivery, ServerStoresHeadersBodyAndAttachmentsAsSent)
{
    const Channel channel = GetParam();
    // A channel without login gives the server no user either.
    SmtpTestServer server(channel.server, channel.login ? kUser : QString(), kPassword);
    QTemporaryDir files;
    const QByteArray binary = everyByte();
    // Mixes both kinds of line end on purpose: an attachment must arrive byte for byte, unlike the
    // body.
    const QByteArray text = "línea uno\r\nlínea dos\n";

    MailMessage message;
    message.from = {QStringLiteral("José Pérez"), kUser};
    message.to = {{QStringLiteral("Ana"), QStringLiteral("ana@lurien.test")}};
    message.subject = QStringLiteral("Exportación de movimientos: revisión");
    // Lines end in a lone CR here. The body also starts with empty lines and has lines that look
    // like headers, which must stay in the body.
    message.body = QStringLiteral("\r\rFecha: hoy\r1: años\rTexto: \rfin");
    message.priority = Priority::High;
    message.attachments = {writeFile(files, QStringLiteral("datos.bin"), binary),
                           writeFile(files, QStringLiteral("notas año.txt"), text)};

    SmtpClient(settingsFor(server, channel.security, channel.login)).send(message);

    const QList<QJsonObject> received = server.received();
    // first() needs a message to be there, so the test stops when none came.
    ASSERT_EQ(received.size(), 1);
    const QJsonObject m = received.first();
    EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), kUser);
    EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray().first().toString(),
              QStringLiteral("ana@lurien.test"));
    EXPECT_EQ(m[QStringLiteral("login")].toString(), channel.login ? kUser : QString());
    EXPECT_EQ(m[QStringLiteral("tls")].toBool(), channel.server != ServerMode::Plain);

    const QJsonObject headers = m[QStringLiteral("headers")].toObject();
    EXPECT_EQ(headers[QStringLiteral("Subject")].toString(), message.subject);
    EXPECT_EQ(headers[QStringLiteral("From")].toString(),
              QStringLiteral("José Pérez <remitente@lurien.test>"));
    EXPECT_EQ(headers[QStringLiteral("To")].toString(), QStringLiteral("Ana <ana@lurien.test>"));
    EXPECT_EQ(headers[QStringLiteral("X-Priority")].toString(), QStringLiteral("1"));
    // The message sets no date, so the client must add one; its value changes with each run and is
    // not compared.
    EXPECT_FALSE(headers[QStringLiteral("Date")].toString().isEmpty());

    // Every lone CR has become CR LF, so the two leading ones are now two empty lines, and the
    // blank after "Texto:" is kept.
    EXPECT_EQ(m[QStringLiteral("body")].toString(),
              QStringLiteral("\r\n\r\nFecha: hoy\r\n1: años\r\nTexto: \r\nfin"));

    const QJsonArray attachments = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject()[QStringLiteral("filename")].toString(),
              QStringLiteral("datos.bin"));
    // The server reports the content in base64, as JSON text cannot hold arbitrary bytes.
    EXPECT_EQ(QByteArray::fromBase64(
                  attachments[0].toObject()[QStringLiteral("content")].toString().toLatin1()),
              binary);
    EXPECT_EQ(attachments[1].toObject()[QStringLiteral("filename")].toString(),
              QStringLiteral("notas año.txt"));
    EXPECT_EQ(QByteArray::fromBase64(
                  attachments[1].toObject()[QStringLiteral("content")].toString().toLatin1()),
              text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpDelivery,
    ::testing::Values(
        Channel{"PlainNoLogin", ServerMode::Plain, Security::None, false},
        Channel{"PlainLogin", ServerMode::Plain, Security::None, true},
        Channel{"ImplicitTlsLogin", ServerMode::ImplicitTls, Security::ImplicitTls, true},
        Channel{"ImplicitTlsNoLogin", ServerMode::ImplicitTls, Security::ImplicitTls, false},
        Channel{"StartTlsLogin", ServerMode::StartTls, Security::StartTls, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SmtpRefusals, WrongPasswordIsASendErrorThatNeverShowsThePassword)
{
    // The server expects "otra" while settingsFor gives kPassword, so the login fails after the
    // encrypted channel is up.
    SmtpTestServer server(ServerMode::StartTls, kUser, QStringLiteral("otra"));
    try {
        SmtpClient(settingsFor(server, Security::StartTls, true)).send(simpleMessage());
        FAIL() << "login accepted";
    } catch (const SmtpSendError &error) {
        // The message may reach a user or a log, so the password must not be in it.
        EXPECT_FALSE(error.message().contains(kPassword)) << error.message().toStdString();
    }
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(SmtpRefusals, CertificateOfAnUnknownAuthorityIsRefusedUnlessTrusted)
{
    SmtpTestServer server(ServerMode::ImplicitTls);
    SmtpSettings settings = settingsFor(server, Security::ImplicitTls, false);
    settings.caFile.clear(); // system roots only: the throwaway authority is unknown
    EXPECT_THROW(SmtpClient(settings).send(simpleMessage()), SmtpConnectError);
    settings.caFile = server.caFile();
    // The second attempt trusts the server's authority again and reaches it by name instead of by
    // number.
    settings.host = QStringLiteral("localhost");
    EXPECT_NO_THROW(SmtpClient(settings).send(simpleMessage()));
    // Only the second attempt was stored; the refused one left nothing.
    EXPECT_EQ(server.received().size(), 1);
}

TEST(SmtpRefusals, StartTlsWithAnUnknownAuthorityIsRefusedBeforeAnyLogin)
{
    SmtpTestServer server(ServerMode::StartTls, kUser, kPassword);
    // User and password are right, so the refusal can only come from the certificate.
    SmtpSettings settings = settingsFor(server, Security::StartTls, true);
    settings.caFile.clear();
    EXPECT_THROW(SmtpClient(settings).send(simpleMessage()), SmtpConnectError);
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(SmtpRefusals, NoServerListeningIsAConnectError)
{
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    // No server is started in this test, so the connection itself has to fail.
    settings.port = SmtpTestServer::unusedPort();
    settings.timeoutSeconds = 10;
    EXPECT_THROW(SmtpClient(settings).send(simpleMessage()), SmtpConnectError);
}

TEST(SmtpRefusals, MessagesThatCannotBeSentReachNoServer)
{
    // The server is up and asks for no login, so each refusal below is due to the message itself.
    SmtpTestServer server(ServerMode::Plain);
    const SmtpSettings settings = settingsFor(server, Security::None, false);

    MailMessage missingFile = simpleMessage();
    missingFile.attachments = {QStringLiteral("/nonexistent/lurien/adjunto.pdf")};
    MailMessage noAddressee = simpleMessage();
    // There is a name, but the address is only blanks and counts as none.
    noAddressee.to = {{QStringLiteral("Nadie"), QStringLiteral("  ")}};
    MailMessage injected = simpleMessage();
    // Sent as it stands, the line break would end the RCPT command and start a second one for
    // another address.
    injected.to = {{QString(), QStringLiteral("a@lurien.test>\r\nRCPT TO:<b@lurien.test")}};

    for (const MailMessage &message : {missingFile, noAddressee, injected})
        EXPECT_THROW(SmtpClient(settings).send(message), SmtpSendError);
    EXPECT_TRUE(server.received().isEmpty());
}
