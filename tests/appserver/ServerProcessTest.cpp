// The server as a program: its command line, stopping on a signal, HTTPS,
// and log lines without secrets.
#include "EngineTest.h"
#include "TestDatabases.h"

#include "wire/RemoteHostLogin.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>

using namespace testserver;

namespace
{

class ServerProcessTest : public EngineTest
{
};

TEST_P(ServerProcessTest, StopsCleanlyOnTerminateAndInterrupt)
{
    for (int signal : {SIGTERM, SIGINT}) {
        ServerProcess own(GetParam(),
                          GetParam() == suitedb::Dialect::Sqlite ? "stop_sqlite" : "stop_pg");
        own.start();
        auto session = loggedIn(own); // a kept-alive connection is open
        EXPECT_NO_THROW(session->call("BuscarFechaServidor"));
        EXPECT_EQ(own.stop(signal), 0) << own.log().toStdString();
        EXPECT_TRUE(own.log().contains("detenido")) << signal;
        EXPECT_THROW(session->call("BuscarFechaServidor"), rtl::DatabaseError);
    }
}

TEST_P(ServerProcessTest, CommandLineFailuresSayWhatIsWrongAndChangeNothing)
{
    ServerProcess &shared = server();
    const struct {
        QStringList arguments;
        int exitCode;
        const char *messagePart;
    } cases[] = {
        {{"init"}, 1, "already exists"},
        {{"user", "add", "NUEVO", "--name", "N", "--company", "99", "--type", "C"},
         1,
         "La empresa 99 no existe"},
        {{"user", "add", "NUEVO", "--name", "N", "--company", "1", "--type", "X"},
         1,
         "Tipo de usuario no válido"},
        {{"user", "add", "NO VALIDO", "--name", "N", "--company", "1", "--type", "C"},
         1,
         "Código de usuario no válido"},
        {{"user", "add", "NUEVO", "--name", "N", "--company", "1", "--type", "C", "--program",
          "ZNada"},
         1,
         "no está registrado"},
        {{"user", "add", "NUEVO", "--company", "1", "--type", "C"}, 2, "necesita --name"},
        {{"serve", "--listen", "sin-puerto"}, 2, "--listen espera"},
        {{"serve", "--tls-cert", "c.pem"}, 2, "van juntos"},
        {{"borrar"}, 2, "orden desconocida"},
    };
    for (const auto &c : cases) {
        const CommandResult result = shared.run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(result.standardError).contains(c.messagePart, Qt::CaseInsensitive))
            << c.arguments.join(' ').toStdString() << ": " << result.standardError.toStdString();
    }
    // None of the refused users came into being.
    auto session = loggedIn(shared);
    const db::DataPacket users = session->getRecords(
        {"DtsPGnUsuar", "SELECT COD_USUA FROM GN_USUAR WHERE COD_USUA = 'NUEVO'", {}});
    EXPECT_EQ(users.rowCount(), 0);

    // A database without the schema is not served.
    QProcess serve;
    serve.start(
        serverExecutable(),
        {"--db",
         testdb::createUrl(GetParam(),
                           GetParam() == suitedb::Dialect::Sqlite ? "empty_sqlite" : "empty_pg"),
         "serve", "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(serve.waitForFinished(30000));
    EXPECT_EQ(serve.exitCode(), 1);
    EXPECT_TRUE(serve.readAllStandardError().contains("ejecute init"));
}

TEST_P(ServerProcessTest, LogLinesNeverCarryPasswordsOrTokens)
{
    ServerProcess &shared = server();
    const QString session = hostSession(shared, "DEMOC");
    auto connection = loggedIn(shared);
    const CommandResult added =
        shared.run({"user", "add", "SECRETO", "--name", "S", "--company", "1", "--type", "C",
                    "--rights", "SS", "--password-stdin", "--mailbox-password-stdin"},
                   "clave-que-no-se-ve\nbuzon-que-no-se-ve\n");
    ASSERT_EQ(added.exitCode, 0) << added.standardError.toStdString();
    EXPECT_THROW(wire::remoteHostLogin(shared.computerName(), "SECRETO", "intento-fallido"),
                 rtl::DatabaseError);
    const QByteArray everything = shared.log() + added.standardError;
    for (const QString &secret :
         {demoPassword, QStringLiteral("clave-que-no-se-ve"), QStringLiteral("buzon-que-no-se-ve"),
          QStringLiteral("intento-fallido"), session})
        EXPECT_FALSE(everything.contains(secret.toUtf8())) << secret.toStdString();
    EXPECT_TRUE(everything.contains("operation=\"call ProgramLogin\" status=200"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerProcessTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

// Connections the database ended while they were idle (the worker's, the
// client role's, the sessions' pool) are replaced before the next request
// runs on them: the fetch and the login that write both succeed.
TEST(ServerReconnect, ABrokenDatabaseConnectionIsReplaced)
{
    ServerProcess own(suitedb::Dialect::Postgres, "reconnect_pg");
    own.start({"--threads", "1"});
    auto session = loggedIn(own);
    const db::ProviderRequest count{"DtsGnEmpre", "SELECT COUNT(*) FROM GN_EMPRE", {}};
    ASSERT_EQ(session->getRecords(count).value(0, 0).toInt(), 2);

    QSqlDatabase admin = testdb::openExisting(suitedb::Dialect::Postgres, own.databaseUrl());
    QSqlQuery kill(admin);
    ASSERT_TRUE(kill.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                          "WHERE datname = 'reconnect_pg' AND pid <> pg_backend_pid()"));
    kill.finish();
    testdb::close(admin);

    EXPECT_EQ(session->getRecords(count).value(0, 0).toInt(), 2);
    EXPECT_NO_THROW(loggedIn(own));
}

// HTTPS when the computer name says so: the server's certificate is checked
// against the trusted roots the client is given.
TEST(ServerHttps, ServesOverTlsWithAVerifiedCertificate)
{
    const QString dir = testdb::scratchDir();
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", dir + "/tls.key", "-out", dir + "/tls.pem"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    ServerProcess server(suitedb::Dialect::Sqlite, "https_sqlite");
    server.start({"--tls-cert", dir + "/tls.pem", "--tls-key", dir + "/tls.key"});
    const QString computer = QStringLiteral("https://127.0.0.1:%1").arg(server.port());

    qunsetenv("LURIEN_RPC_CA_FILE");
    try {
        wire::remoteHostLogin(computer, "DEMOC", demoPassword);
        FAIL() << "an unknown certificate was trusted";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(computer)) << error.message().toStdString();
    }
    qputenv("LURIEN_RPC_CA_FILE", (dir + "/tls.pem").toLocal8Bit());
    const wire::HostSession session = wire::remoteHostLogin(computer, "DEMOC", demoPassword);
    wire::RemoteConnection connection;
    connection.setComputerName(computer);
    connection.setServerName(dcomProgramId);
    connection.open();
    EXPECT_EQ(programLogin(connection, loginRequest(session.session, "DEMOC", 1)).status, 0);
    EXPECT_EQ(connection.call("BuscarFechaServidor").type(), rtl::VarType::Date);
    qunsetenv("LURIEN_RPC_CA_FILE");
    // Plain HTTP to the HTTPS port gets no answer.
    wire::RemoteConnection plain;
    plain.setComputerName(server.computerName());
    plain.setServerName(dcomProgramId);
    EXPECT_THROW(plain.open(), rtl::DatabaseError);
}

} // namespace
