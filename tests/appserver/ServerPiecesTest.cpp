// The server's pieces that need no network: database URLs, password hashes,
// mailbox passwords at rest, sessions, server objects and the SQLite guard.
#include "DatabaseUrl.h"
#include "LoginThrottle.h"
#include "MailboxCipher.h"
#include "MemorySessionStore.h"
#include "PasswordHash.h"
#include "RequestLimits.h"
#include "ServerErrors.h"
#include "ServerObjects.h"
#include "ServerSql.h"
#include "TestDatabases.h"
#include "WorkerDatabase.h"

#include "db/Connection.h"

#include <gtest/gtest.h>

#include <QFile>

namespace
{

TEST(DatabaseUrl, ReadsBothEnginesAndKeepsPasswordsOutOfTheLog)
{
    const appserver::DatabaseUrl sqlite = appserver::parseDatabaseUrl("sqlite:/srv/suite.db");
    EXPECT_EQ(sqlite.driverId, "SQLITE");
    EXPECT_EQ(sqlite.connectionString, "/srv/suite.db");
    EXPECT_EQ(sqlite.databaseName, "suite.db");

    const appserver::DatabaseUrl pg = appserver::parseDatabaseUrl(
        "postgresql://lurien:s3cr%27et@db.local:5433/suite?sslmode=require");
    EXPECT_EQ(pg.driverId, "PG");
    EXPECT_EQ(pg.connectionString, "host=db.local port=5433 dbname=suite user=lurien "
                                   "password='s3cr\\'et' sslmode=require");
    EXPECT_EQ(pg.databaseName, "suite");
    EXPECT_EQ(pg.serverName, "db.local:5433");
    EXPECT_FALSE(pg.displayText.contains("s3cr"));

    for (const char *bad : {"", "sqlite:", "mysql://x/y", "postgresql://host", "suite.db"})
        EXPECT_THROW(appserver::parseDatabaseUrl(bad), rtl::DatabaseError) << bad;
}

TEST(PasswordHash, VerifiesOnlyThePasswordItWasMadeFrom)
{
    const QString hash = appserver::hashPassword("contraseña", 1000);
    EXPECT_TRUE(hash.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_FALSE(hash.contains("contraseña"));
    EXPECT_NE(hash, appserver::hashPassword("contraseña", 1000)); // salted
    EXPECT_TRUE(appserver::verifyPassword("contraseña", hash));
    for (const char *wrong : {"contrasena", "", "contraseña "})
        EXPECT_FALSE(appserver::verifyPassword(wrong, hash)) << wrong;
    for (const char *broken : {"", "plain", "pbkdf2-sha256$x$abc$def", "md5$1$a$b"})
        EXPECT_FALSE(appserver::verifyPassword("contraseña", broken)) << broken;
}

TEST(MailboxCipher, OpensOnlyForItsOwnUserAndKey)
{
    const QString keyFile = testdb::scratchDir() + "/cipher.key";
    const QString otherKeyFile = testdb::scratchDir() + "/cipher-other.key";
    QFile::remove(keyFile);
    QFile::remove(otherKeyFile);
    appserver::MailboxCipher::createKeyFile(keyFile);
    appserver::MailboxCipher::createKeyFile(otherKeyFile);
    EXPECT_THROW(appserver::MailboxCipher::createKeyFile(keyFile), rtl::InOutError);
    EXPECT_EQ(QFile::permissions(keyFile) & (QFile::ReadGroup | QFile::ReadOther), 0);

    const auto cipher = appserver::MailboxCipher::fromKeyFile(keyFile);
    const auto other = appserver::MailboxCipher::fromKeyFile(otherKeyFile);
    const QString stored = cipher.encrypt("buzón-clave", "pepe ");
    EXPECT_FALSE(stored.contains("buz"));
    EXPECT_EQ(cipher.decrypt(stored, "PEPE").value_or("-"), "buzón-clave");
    EXPECT_FALSE(cipher.decrypt(stored, "DEMOC").has_value());
    EXPECT_FALSE(other.decrypt(stored, "PEPE").has_value());
    EXPECT_FALSE(appserver::MailboxCipher().decrypt(stored, "PEPE").has_value());
    QString tampered = stored;
    const qsizetype middle = tampered.size() / 2; // inside the ciphertext
    tampered[middle] = tampered.at(middle) == 'A' ? 'B' : 'A';
    EXPECT_FALSE(cipher.decrypt(tampered, "PEPE").has_value());
    EXPECT_FALSE(cipher.decrypt("clave en claro", "PEPE").has_value());
    EXPECT_THROW(appserver::MailboxCipher().encrypt("x", "PEPE"), rtl::DatabaseError);
}

TEST(SessionStore, LoginReplacesTheConnectionTokenAndClosingEndsIt)
{
    appserver::MemorySessionStore store(600, 600);
    const QString connection = store.openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1");
    ASSERT_TRUE(store.find(connection).has_value());
    EXPECT_FALSE(store.find(connection)->loggedIn);
    EXPECT_FALSE(store.find(connection + "x").has_value());
    EXPECT_FALSE(store.find(QString()).has_value());

    appserver::Session session;
    session.user = "DEMOC";
    const auto token = store.logIn(connection, session);
    ASSERT_TRUE(token.has_value());
    EXPECT_FALSE(store.find(connection).has_value()); // the connection token is spent
    ASSERT_TRUE(store.find(*token).has_value());
    EXPECT_TRUE(store.find(*token)->loggedIn);
    EXPECT_FALSE(store.logIn(connection, session).has_value());
    store.close(*token);
    EXPECT_FALSE(store.find(*token).has_value());
}

TEST(SessionStore, IdleEntriesLapseAfterTheirOwnTime)
{
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    appserver::MemorySessionStore store(60, 3600, [&now] { return now; });
    const QString connection = store.openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1");
    const QString other = store.openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1");
    const auto session = store.logIn(other, appserver::Session{});
    ASSERT_TRUE(session.has_value());

    now = now.addSecs(61); // past the connections' time, within the sessions'
    EXPECT_FALSE(store.find(connection).has_value());
    EXPECT_TRUE(store.find(*session).has_value());
    now = now.addSecs(3599); // each use starts the idle time again
    EXPECT_TRUE(store.find(*session).has_value());
    now = now.addSecs(3601);
    EXPECT_FALSE(store.find(*session).has_value());
}

// Tokens minted without a login are bounded per peer address and in all:
// past a bound a new one is refused until old ones lapse or log in, and one
// address that fills its own leaves the others their places.
TEST(SessionStore, ConnectionsWaitingForTheirLoginAreBoundedPerPeerAndInAll)
{
    using appserver::SessionStore;
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    appserver::MemorySessionStore store(60, 3600, [&now] { return now; });
    const auto open = [&store](const QString &peer) {
        return store.openConnection("ZOrvalt.ZOrvaltDmr", peer);
    };
    QString first;
    for (int i = 0; i < SessionStore::maxPendingPerPeer; ++i) {
        const QString token = open("10.0.0.1");
        if (i == 0)
            first = token;
    }
    EXPECT_THROW(open("10.0.0.1"), appserver::TooMany);
    EXPECT_NO_THROW(open("10.0.0.2"));
    ASSERT_TRUE(store.logIn(first, appserver::Session{}).has_value());
    EXPECT_NO_THROW(open("10.0.0.1"));
    EXPECT_THROW(open("10.0.0.1"), appserver::TooMany);

    // Many addresses together reach the server's bound.
    const int peers = SessionStore::maxPendingConnections / SessionStore::maxPendingPerPeer + 1;
    int opened = SessionStore::maxPendingPerPeer + 1;
    for (int peer = 3; opened < SessionStore::maxPendingConnections && peer < peers + 3; ++peer)
        for (int i = 0;
             i < SessionStore::maxPendingPerPeer && opened < SessionStore::maxPendingConnections;
             ++i, ++opened)
            open(QStringLiteral("10.0.1.%1").arg(peer));
    EXPECT_THROW(open("10.0.9.9"), appserver::TooMany);
    now = now.addSecs(61);
    EXPECT_NO_THROW(open("10.0.0.1"));
    EXPECT_EQ(store.size(), 2); // the session and the new connection
}

TEST(LoginThrottle, SlowsAGuesserWithoutLockingTheUserOutOfAKnownAddress)
{
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    appserver::LoginThrottle throttle([&now] { return now; });
    using T = appserver::LoginThrottle;
    throttle.succeeded("ana", "10.0.0.3"); // where Ana logs in
    for (int i = 0; i < T::userFailures - 1; ++i)
        throttle.failed("ana", "10.0.0.1");
    EXPECT_EQ(throttle.waitSeconds("ANA", "10.0.0.1"), 0);
    throttle.failed("ana", "10.0.0.1");
    EXPECT_GT(throttle.waitSeconds("ANA", "10.0.0.1"), 0); // the guessing pair
    EXPECT_GT(throttle.waitSeconds("ANA", "10.0.0.2"), 0); // the user from a new address
    EXPECT_EQ(throttle.waitSeconds("ana", "10.0.0.3"), 0); // not from where she logs in
    EXPECT_EQ(throttle.waitSeconds("luis", "10.0.0.1"), 0);
    now = now.addSecs(T::lockSeconds + 1);
    EXPECT_EQ(throttle.waitSeconds("ana", "10.0.0.1"), 0);

    // Many users from one peer slow the peer, but not its users' known pairs.
    throttle.succeeded("otro", "10.0.0.9");
    for (int i = 0; i < T::peerFailures; ++i)
        throttle.failed(QStringLiteral("u%1").arg(i), "10.0.0.9");
    EXPECT_GT(throttle.waitSeconds("nuevo", "10.0.0.9"), 0);
    EXPECT_EQ(throttle.waitSeconds("otro", "10.0.0.9"), 0);
    EXPECT_EQ(throttle.waitSeconds("nuevo", "10.0.0.8"), 0);

    // The pair's own failures hold back even a known pair; a success there
    // forgets them, failures spread beyond the window do not add up.
    for (int i = 0; i < T::userFailures; ++i)
        throttle.failed("otro", "10.0.0.9");
    EXPECT_GT(throttle.waitSeconds("otro", "10.0.0.9"), 0);
    for (int i = 0; i < 3 * T::userFailures; ++i) {
        throttle.failed("eva", QStringLiteral("10.1.0.%1").arg(i));
        now = now.addSecs(T::windowSeconds / (T::userFailures - 1) + 1);
    }
    EXPECT_EQ(throttle.waitSeconds("eva", "10.2.0.1"), 0);
    for (int i = 0; i < T::userFailures - 1; ++i)
        throttle.failed("eva", "10.2.0.1");
    throttle.succeeded("eva", "10.2.0.1");
    throttle.failed("eva", "10.2.0.1");
    EXPECT_EQ(throttle.waitSeconds("eva", "10.2.0.1"), 0);
}

TEST(RequestLimits, TheShapeOfABodyIsBoundedBeforeItIsParsed)
{
    appserver::RequestLimits limits;
    limits.depth = 3;
    limits.values = 10;
    const struct {
        const char *body;
        bool refused;
    } cases[] = {
        {R"({"a":[1,2]})", false},
        {R"({"a":[[1]]})", false},
        {R"({"a":[[[1]]]})", true},
        {R"({"a":"[[[[[[[[,,,,,,,,,,,,"})", false}, // inside a string nothing counts
        {R"({"a":"\"[[[[[[[["})", false},
        {R"([1,2,3,4,5,6,7,8,9,10,11])", true},
        {R"(]]]][[[)", false}, // malformed: left to the parser
    };
    for (const auto &c : cases) {
        if (c.refused)
            EXPECT_THROW(appserver::checkJsonShape(c.body, limits), appserver::TooLarge) << c.body;
        else
            EXPECT_NO_THROW(appserver::checkJsonShape(c.body, limits)) << c.body;
    }
}

TEST(ServerObjects, ResolveByEitherIdentifierAndCheckTheToken)
{
    struct Case {
        const char *classId, *programId, *token, *resolved;
    };
    const Case found[] = {
        {"{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}", "ZOrvalt.ZOrvaltDmr", "", "ZOrvalt.ZOrvaltDmr"},
        {"{cfdf2c56-ab9c-477d-91a2-2dcfb5388d98}", "", "", "ZOrvalt.ZOrvaltDmr"},
        {"", "zorvaltbd.zorvalt", "f41e0b2957cd6e08", "ZOrvaltBD.ZOrvalt"},
        {"{EAF46695-FA22-4612-BA90-F218CBD6FE59}", "ZOrvaltBD.ZOrvalt", "F41E0B2957CD6E08",
         "ZOrvaltBD.ZOrvalt"},
    };
    for (const Case &c : found)
        EXPECT_EQ(appserver::resolveServerObject(c.classId, c.programId, c.token).programId,
                  c.resolved)
            << c.classId << " " << c.programId;
    const Case refused[] = {
        {"", "Otro.Servidor", "", nullptr},
        {"{EAF46695-FA22-4612-BA90-F218CBD6FE59}", "ZOrvalt.ZOrvaltDmr", "", nullptr},
        {"", "ZOrvaltBD.ZOrvalt", "", nullptr},
        {"", "ZOrvaltBD.ZOrvalt", "0000000000000000", nullptr},
        {"", "ZOrvalt.ZOrvaltDmr", "f41e0b2957cd6e08", nullptr},
    };
    for (const Case &c : refused)
        EXPECT_THROW(appserver::resolveServerObject(c.classId, c.programId, c.token),
                     appserver::NotFound)
            << c.classId << " " << c.programId << " " << c.token;
    EXPECT_THROW(appserver::resolveServerObject("", "", ""), appserver::BadRequest);
    EXPECT_THROW(appserver::resolveServerObject("{no-guid}", "", ""), appserver::BadRequest);
}

// Whatever a statement text says, client statements on SQLite reach neither
// the server's tables nor the schema's definitions nor the functions that
// hand out addresses or reach files; a read writes nothing, and rows of
// companies the session does not have are not written.
TEST(SqliteGuard, RefusesWhatClientsMayNotDo)
{
    const QString url = testdb::createUrl(suitedb::Dialect::Sqlite, "guard");
    {
        appserver::ServerConnection admin(appserver::parseDatabaseUrl(url));
        QSqlDatabase database = admin.connection().database();
        suitedb::createSchema(database);
        appserver::sql::run(admin.connection(),
                            "INSERT INTO SV_CREDE VALUES ('U', 'hash', '2024-01-01')");
        appserver::sql::run(admin.connection(),
                            "INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) VALUES "
                            "(1, 10, 'A', 'B'), (2, 20, 'C', 'D')");
    }
    appserver::ServerConnection server(appserver::parseDatabaseUrl(url), appserver::ClientLimits{});
    const appserver::ClientConfinement company1{"U", {1}, true};

    using appserver::ClientAccess;
    const auto fails = [&](ClientAccess access, const char *sql) {
        appserver::ClientStatementScope scope(server, company1, access);
        try {
            appserver::sql::run(scope.connection(), sql);
            return false;
        } catch (const rtl::DatabaseError &) {
            return true;
        }
    };
    const struct {
        ClientAccess access;
        const char *sql;
    } refused[] = {
        {ClientAccess::Read, "SELECT * FROM SV_CREDE"},
        {ClientAccess::Write, "DELETE FROM SV_CREDE"},
        {ClientAccess::Write, "UPDATE GN_USUAR SET NOM_USUA = (SELECT HAS_PASS FROM SV_CREDE)"},
        {ClientAccess::Read, "INSERT INTO GN_PAISE (COD_PAIS, NOM_PAIS) VALUES (9, 'X')"},
        {ClientAccess::Write, "DROP TABLE GN_PAISE"},
        {ClientAccess::Write, "PRAGMA journal_mode = DELETE"},
        {ClientAccess::Write, "ATTACH DATABASE ':memory:' AS other"},
        {ClientAccess::Read, "SELECT sql FROM sqlite_master"},
        {ClientAccess::Read, "SELECT * FROM sqlite_schema WHERE name LIKE 'SV%'"},
        {ClientAccess::Read, "SELECT * FROM pragma_table_info('SV_CREDE')"},
        {ClientAccess::Write, "PRAGMA table_info(SV_CREDE)"},
        {ClientAccess::Read, "SELECT hex(fts3_tokenizer('simple'))"},
        {ClientAccess::Read, "SELECT load_extension('/tmp/x.so')"},
        {ClientAccess::Read, "SELECT readfile('/etc/passwd')"},
        {ClientAccess::Write, "SELECT writefile('/tmp/lurien-x', 'x')"},
        {ClientAccess::Write, "INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES ('U', 2)"},
        {ClientAccess::Write, "UPDATE GN_USUAR SET IND_ACTI = 'N'"},
        {ClientAccess::Write, "DELETE FROM GN_PROGR"},
        {ClientAccess::Apply, "DELETE FROM GN_TERCE WHERE COD_EMPR = 2"},
        {ClientAccess::Write, "UPDATE GN_TERCE SET COD_EMPR = 2 WHERE COD_EMPR = 1"},
        {ClientAccess::Apply, "UPDATE GN_TERCE SET COD_EMPR = 2 WHERE COD_EMPR = 1"},
        {ClientAccess::Write, "INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) "
                              "VALUES (2, 21, 'E', 'F')"},
        {ClientAccess::Read, "SELECT * FROM main.GN_TERCE"},
        {ClientAccess::Fetch, "SELECT * FROM (SELECT * FROM main.GN_TERCE) WHERE COD_EMPR = 2"},
    };
    for (const auto &c : refused)
        EXPECT_TRUE(fails(c.access, c.sql)) << c.sql;
    EXPECT_FALSE(fails(ClientAccess::Read, "SELECT * FROM GN_PAISE"));
    EXPECT_FALSE(fails(ClientAccess::Write, "PRAGMA table_info(GN_PAISE)"));
    EXPECT_FALSE(
        fails(ClientAccess::Write, "INSERT INTO GN_PAISE (COD_PAIS, NOM_PAIS) VALUES (9, 'X')"));
    EXPECT_FALSE(fails(ClientAccess::Write, "UPDATE GN_TERCE SET NOM_TERC = 'Z'"
                                            " WHERE COD_EMPR = 1"));
    // A client's write sees the rows of other companies no more than a read
    // does: nothing to change (the count below).
    EXPECT_FALSE(fails(ClientAccess::Write, "DELETE FROM GN_TERCE WHERE COD_EMPR = 2"));
    // Reads see the session's companies only.
    {
        appserver::ClientStatementScope scope(server, company1, ClientAccess::Fetch);
        EXPECT_EQ(
            appserver::sql::scalar(scope.connection(), "SELECT COUNT(*) FROM GN_TERCE").toInt(), 1);
        EXPECT_EQ(appserver::sql::scalar(scope.connection(),
                                         "SELECT COUNT(*) FROM GN_TERCE WHERE COD_EMPR = 2")
                      .toInt(),
                  0);
    }
    // A session that may not write reads only.
    {
        appserver::ClientStatementScope scope(server, {"U", {1}, false}, ClientAccess::Write);
        EXPECT_THROW(appserver::sql::run(scope.connection(),
                                         "UPDATE GN_TERCE SET NOM_TERC = 'Y' WHERE COD_EMPR = 1"),
                     rtl::DatabaseError);
    }
    // Outside a client scope the server reaches its own tables and every row.
    EXPECT_EQ(appserver::sql::scalar(server.connection(), "SELECT COUNT(*) FROM SV_CREDE").toInt(),
              1);
    EXPECT_EQ(appserver::sql::scalar(server.connection(),
                                     "SELECT COUNT(*) FROM GN_TERCE WHERE COD_EMPR = 2")
                  .toInt(),
              1);
}

// A client statement that runs past the time-out is stopped (an endless
// recursive query would otherwise hold the worker for good).
TEST(SqliteGuard, StopsAStatementPastItsTime)
{
    const QString url = testdb::createUrl(suitedb::Dialect::Sqlite, "timeout");
    appserver::ServerConnection server(appserver::parseDatabaseUrl(url),
                                       appserver::ClientLimits{QString(), 1});
    appserver::ClientStatementScope scope(server, {"U", {1}, false}, appserver::ClientAccess::Read);
    EXPECT_THROW(appserver::sql::run(scope.connection(),
                                     "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                     "FROM r) SELECT COUNT(*) FROM r"),
                 rtl::DatabaseError);
}

} // namespace
