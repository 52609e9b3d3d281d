// Connecting to the server objects, the host login and ProgramLogin against
// the real server process, on both engines.
#include "EngineTest.h"
#include "TestDatabases.h"

#include "wire/RemoteHostLogin.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace testserver;

namespace
{

// Tests the way into the server: a host login with a password gives a host session, a connection
// is opened to a server object, and ProgramLogin joins the two and gives the connection a session
// of its own. Each step rests on the one before, so a connection without that session is refused
// data calls and provider requests. Refusals come in two shapes: ProgramLogin answers with a
// status and an error text, while the other refused steps throw rtl::DatabaseError. Where a test
// needs another user or program, it adds it through the server's command line or directly in the
// database.
class LoginTest : public EngineTest
{
};

TEST_P(LoginTest, ProgramLoginAnswersTheSixteenElements)
{
    auto connection = connectTo(server());
    // The host session is taken for DEMOC and the login sent as "democ", so this also shows that
    // the two are matched without regard to case.
    const LoginAnswer answer =
        programLogin(*connection, loginRequest(hostSession(server(), "DEMOC"), "democ", 2));
    // The elements below are read only after a status of 0.
    ASSERT_EQ(answer.status, 0) << answer.error.toStdString();
    const rtl::Variant &reply = answer.reply;
    ASSERT_TRUE(reply.isArray());
    ASSERT_EQ(reply.arrayLow(), 0);
    ASSERT_EQ(reply.arrayHigh(), 15);
    const bool pg = GetParam() == suitedb::Dialect::Postgres;
    EXPECT_EQ(reply.at(0).toString(), pg ? "PG" : "SQLITE");
    // The database's name as the engine knows it: a file name on SQLite, a plain name on
    // PostgreSQL.
    EXPECT_EQ(reply.at(1).toString(), pg ? "shared_pg" : "shared_sqlite.db");
    EXPECT_FALSE(reply.at(2).toString().isEmpty());
    // An empty element 3 and a false element 4 mean that the program may start. When the user
    // lacks rights on it, element 4 is true and element 3 holds the reason, though the status is 0
    // in both cases.
    EXPECT_EQ(reply.at(3).toString(), "");
    // The type is checked apart from the value, so that another type converting to false does not
    // pass.
    EXPECT_EQ(reply.at(4).type(), rtl::VarType::Boolean);
    EXPECT_FALSE(reply.at(4).toBool());
    EXPECT_TRUE(reply.at(6).toBool());
    // Codes here and names in the next element are two lists in the same order: 1 is the first
    // name, 2 the second.
    EXPECT_EQ(reply.at(7).toString(), "1,2");
    EXPECT_EQ(reply.at(8).toString(), "NORVANE DEMOSTRACION S.A.,LURIEN SERVICIOS LTDA.");
    EXPECT_EQ(reply.at(9).toString(), "1.0.0");
    EXPECT_EQ(reply.at(10).toString().size(), 10);
    // The login asked for company 2, and this text starts with it; C and SS are the user's type
    // and rights.
    EXPECT_EQ(reply.at(11).toString(), "2CSS"); // company digits, type letter, rights letters
    EXPECT_GT(reply.at(12).toInt(), 0);
    EXPECT_EQ(reply.at(13).toString(), "dd/mm/yyyy");
    EXPECT_EQ(reply.at(14).type(), rtl::VarType::SmallInt);
    EXPECT_GE(reply.at(14).toInt(), 1);
    EXPECT_EQ(reply.at(15).type(), rtl::VarType::Boolean);
    EXPECT_TRUE(connection->hasSession());
}

TEST_P(LoginTest, SessionNumbersAreUniqueAndCompaniesFallBackToTheUsersFirst)
{
    auto first = connectTo(server());
    auto second = connectTo(server());
    const QString session = hostSession(server(), "DEMOD");
    // Both logins use the same host session on separate connections: it is not used up by the
    // first ProgramLogin.
    const LoginAnswer a = programLogin(*first, loginRequest(session, "DEMOD", 1));
    const LoginAnswer b = programLogin(*second, loginRequest(session, "DEMOD", 7));
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    // User, program and host session are the same, and the numbers must differ all the same.
    EXPECT_NE(a.reply.at(12).toInt(), b.reply.at(12).toInt());
    // Asking for a company that is not the user's does not refuse the login: 7 was asked for and
    // the text starts with 1.
    EXPECT_EQ(b.reply.at(11).toString(), "1DNN"); // company 7 is not the user's
}

// One refusal: what is sent, and a part of the error text that must come back. The label only
// names the case in a failure message.
struct RefusedLogin {
    const char *label;
    const char *hostSessionOf; // whose host session is sent ("" none, "forged")
    const char *user;
    const char *program;
    const char *messagePart;
};

TEST_P(LoginTest, RefusalsAnswerStatusOneWithTheReason)
{
    const RefusedLogin cases[] = {
        {"another user's host session", "DEMOA", "DEMOC", "ZOrvalt",
         "no pertenece al usuario DEMOC"},
        {"no host session", "", "DEMOC", "ZOrvalt", "no es válida"},
        {"forged host session", "forged", "DEMOC", "ZOrvalt", "no es válida"},
        {"unknown program", "DEMOC", "DEMOC", "ZNoExiste",
         "El programa ZNoExiste no está registrado"},
        {"no user", "DEMOC", "", "ZOrvalt", "No se indicó el usuario"},
    };
    for (const RefusedLogin &c : cases) {
        const QString owner = QString::fromUtf8(c.hostSessionOf);
        // The forged session is 43 times "x", a text no login gave out; any other owner gets a
        // real host session by logging in.
        const QString session = owner.isEmpty()     ? QString()
                                : owner == "forged" ? QStringLiteral("x").repeated(43)
                                                    : hostSession(server(), owner);
        // A new connection for each case, so nothing of an earlier attempt can affect the next.
        auto connection = connectTo(server());
        const LoginAnswer answer =
            programLogin(*connection, loginRequest(session, c.user, 1, c.program));
        EXPECT_EQ(answer.status, 1) << c.label;
        EXPECT_TRUE(answer.error.contains(QString::fromUtf8(c.messagePart)))
            << c.label << ": " << answer.error.toStdString();
        EXPECT_FALSE(connection->hasSession()) << c.label;
        // Still only a connection: nothing but the login is served.
        EXPECT_THROW(connection->call("BuscarFechaServidor"), rtl::DatabaseError) << c.label;
    }
}

TEST_P(LoginTest, InactiveUsersAndWrongPasswordsAreRefused)
{
    ASSERT_EQ(server()
                  .run({"user", "add", "BAJA", "--name", "Usuario de baja", "--company", "1",
                        "--type", "C", "--rights", "SS", "--password-stdin"},
                       "clave-baja\n")
                  .exitCode,
              0);
    // The host session is taken while the user is still active, so the refusal further down comes
    // from ProgramLogin and not from the host login.
    const QString session = hostSession(server(), "BAJA", "clave-baja");
    // Adding an existing user again changes it: only --inactive is new here, and no password is
    // sent.
    ASSERT_EQ(server()
                  .run({"user", "add", "BAJA", "--name", "Usuario de baja", "--company", "1",
                        "--type", "C", "--rights", "SS", "--inactive"})
                  .exitCode,
              0);
    auto connection = connectTo(server());
    const LoginAnswer answer = programLogin(*connection, loginRequest(session, "BAJA", 1));
    EXPECT_EQ(answer.status, 1);
    EXPECT_TRUE(answer.error.contains("inactivo")) << answer.error.toStdString();

    // The right password of an inactive user, a wrong password, an unknown user and an empty
    // password. All four must get the same text, so the answer does not tell which names exist.
    for (const auto &[user, password] :
         {std::pair{"BAJA", "clave-baja"}, {"DEMOC", "otra"}, {"NADIE", "x"}, {"DEMOC", ""}}) {
        try {
            wire::remoteHostLogin(server().computerName(), user, password);
            // Reached only when the login was let through; the loop then goes on with the next
            // pair.
            ADD_FAILURE() << user;
        } catch (const rtl::DatabaseError &error) {
            EXPECT_EQ(error.message(), "Usuario o contraseña inválidos") << user;
        }
    }
}

TEST_P(LoginTest, AUserWithoutRightsOnTheProgramIsRefusedTheStartAndGetsNoSession)
{
    // Programs are registered by the server's owner, not through client SQL.
    QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
    // The program becomes known but nobody is given rights on it. Unregistered, it would be
    // refused with status 1 instead, as ZNoExiste is above.
    QSqlQuery(db).exec("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('ZOtro', 'Otro')");
    testdb::close(db);

    auto connection = connectTo(server());
    // Asked for as "zotro", while the message further down names it ZOtro, as it was registered.
    const LoginAnswer answer = programLogin(
        *connection, loginRequest(hostSession(server(), "DEMOC"), "DEMOC", 1, "zotro"));
    ASSERT_EQ(answer.status, 0) << answer.error.toStdString();
    EXPECT_TRUE(answer.reply.at(4).toBool());
    EXPECT_EQ(answer.reply.at(3).toString(),
              "El usuario DEMOC no tiene permisos para el programa ZOtro");
    // Only the company remains: with no rights on the program, neither the type letter nor the
    // rights letters follow.
    EXPECT_EQ(answer.reply.at(11).toString(), "1");
    // Nothing but the login is served on that connection.
    EXPECT_THROW(connection->getRecords({"DtsPTemporal", "SELECT * FROM NM_SAPMC", {}}),
                 rtl::DatabaseError);
    rtl::Variant request = rtl::Variant::arrayOf({QStringLiteral("DELETE FROM NM_SAPMC")});
    rtl::Variant reply, error = QString();
    // The call throws before any status comes back, unlike a statement refused within a session,
    // which is answered with a status and an error text.
    EXPECT_THROW(connection->call("EjecutarSQL", {request, reply, error}), rtl::DatabaseError);
}

TEST_P(LoginTest, CallsAndProvidersNeedASession)
{
    auto connection = connectTo(server());
    rtl::Variant company = rtl::Variant::arrayOf({1});
    // A well-formed call for company 1, so it is the missing session that refuses it.
    EXPECT_THROW(connection->call("AsignaEmpresa", {company}), rtl::DatabaseError);
    db::ProviderRequest fetch{"DtsGnEmpre", "SELECT * FROM GN_EMPRE", {}};
    try {
        connection->getRecords(fetch);
        // FAIL() leaves the test at once; it is reached only if the request was served without a
        // session.
        FAIL();
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(), "La petición necesita una sesión iniciada con ProgramLogin");
    }
    // Set_Appserver is served before the login.
    rtl::Variant mode = QStringLiteral("NET"), computer = QStringLiteral("servidor1");
    EXPECT_EQ(connection->call("Set_Appserver", {mode, computer}).toInt(), 0);

    // After disconnecting, the session's token is worthless.
    auto session = loggedIn(server());
    // The very request refused above now succeeds, so the session made the difference and not the
    // SQL or the provider name.
    EXPECT_NO_THROW(session->getRecords(fetch));
    session->close();
    EXPECT_THROW(session->getRecords(fetch), rtl::DatabaseError);
}

TEST_P(LoginTest, OnlyTheModulesServerObjectsAreServed)
{
    wire::RemoteConnection net;
    // Here class id, program id and token are all given and belong together, the counterpart to
    // the refusals below.
    net.setComputerName(server().computerName());
    net.setServerGuid(netClassId);
    net.setServerName(netProgramId);
    net.setPublicKeyToken(netPublicKeyToken);
    EXPECT_NO_THROW(net.open());
    EXPECT_TRUE(net.connected());

    struct Asked {
        QString classId, programId, token, messagePart;
    };
    const Asked refused[] = {
        {"", "Otro.Servidor", "", "Objeto de servidor desconocido: Otro.Servidor"},
        {"{00000000-0000-0000-0000-000000000001}", "", "", "Objeto de servidor desconocido"},
        {"", "ZOrvaltBD.ZOrvalt", "", "no acepta el token"},
        {dcomClassId, "ZOrvaltBD.ZOrvalt", "f41e0b2957cd6e08", "Objeto de servidor desconocido"},
    };
    for (const Asked &asked : refused) {
        wire::RemoteConnection connection;
        connection.setComputerName(server().computerName());
        connection.setServerGuid(asked.classId);
        connection.setServerName(asked.programId);
        connection.setPublicKeyToken(asked.token);
        try {
            connection.open();
            ADD_FAILURE() << asked.programId.toStdString();
        } catch (const rtl::DatabaseError &error) {
            // Only a part of the text is compared, since the full message can also name the object
            // that was asked for.
            EXPECT_TRUE(error.message().contains(asked.messagePart))
                << error.message().toStdString();
        }
        // A refused open() must leave the connection closed, not half open.
        EXPECT_FALSE(connection.connected());
    }
}

TEST_P(LoginTest, EveryFormOfTheComputerNameReachesTheServer)
{
    const QString port = QString::number(server().port());
    // In a list, a server that refuses the connection is passed over.
    for (const QString &computer :
         {"127.0.0.1:" + port, "http://127.0.0.1:" + port, "localhost:" + port,
          "HTTP://127.0.0.1:" + port + "/", "127.0.0.1:" + port + ", 127.0.0.1:1",
          "127.0.0.1:1,http://localhost:" + port}) {
        wire::RemoteConnection connection;
        connection.setComputerName(computer);
        // Only the program id is given, with no class id or token: that is enough to find the
        // object.
        connection.setServerName(dcomProgramId);
        EXPECT_NO_THROW(connection.open()) << computer.toStdString();
        EXPECT_TRUE(connection.connected()) << computer.toStdString();
    }
    // No host, a foreign scheme, a path after the port, a port that is not a number, and lists
    // with an empty or malformed entry. The last list begins with a server that would answer and
    // is still refused: one bad entry makes the whole name invalid.
    for (const QString &computer :
         {QStringLiteral("http://"), QStringLiteral("ftp://x:1"), "127.0.0.1:" + port + "/v1",
          QStringLiteral("host:puerto"), "127.0.0.1:" + port + ",", ",127.0.0.1:" + port,
          "127.0.0.1:" + port + ",host:puerto"}) {
        wire::RemoteConnection connection;
        connection.setComputerName(computer);
        connection.setServerName(dcomProgramId);
        try {
            connection.open();
            ADD_FAILURE() << computer.toStdString();
        } catch (const rtl::DatabaseError &error) {
            // The wording sets a malformed name apart from a server that could not be reached.
            EXPECT_TRUE(error.message().contains("no válido")) << error.message().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
