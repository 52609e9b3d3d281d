// The sessions that servers on one PostgreSQL database share: two stores on
// one database stand for two server processes, each with its own clock.
#include "PgSessionStore.h"
#include "DatabaseUrl.h"
#include "ServerSql.h"
#include "TestDatabases.h"
#include "WorkerDatabase.h"

#include "db/Connection.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <memory>

namespace
{

using appserver::PgSessionStore;
using appserver::Session;

// Runs the PostgreSQL session table through two PgSessionStore objects that share nothing but the
// database, so whatever one writes and the other reads must have gone through SV_SESIO. An entry
// begins as a pending connection, is exchanged at login for a session under a new token, and ends
// by being closed, by lapsing or by a purge. The stores take their time from the fixture's `now`,
// which the tests move forward by hand instead of waiting. A separate owner connection creates the
// table and looks at its rows directly, behind the stores' backs.
class PgSessionStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const appserver::DatabaseUrl url = appserver::parseDatabaseUrl(
            testdb::createUrl(suitedb::Dialect::Postgres, "session_store_pg"));
        m_owner = std::make_unique<appserver::ServerConnection>(url);
        PgSessionStore::createTable(m_owner->connection());
        PgSessionStore::createTable(m_owner->connection()); // repeatable
        m_connectionString = url.connectionString;
    }

    // The first limit is the idle seconds of a pending connection, the second those of a logged-in
    // session. The clock lambda captures the fixture and reads `now` at the moment of the call, so
    // moving `now` moves the time of stores that already exist.
    std::unique_ptr<PgSessionStore> store(appserver::SessionLapse lapse = {60, 3600})
    {
        return std::make_unique<PgSessionStore>(m_connectionString, 2, lapse,
                                                [this] { return now; });
    }

    int rows()
    {
        return appserver::sql::scalar(m_owner->connection(), "SELECT COUNT(*) FROM SV_SESIO")
            .toInt();
    }

    // Returns the newest FEC_USO in the table, to whole seconds. The text carries no zone, so the
    // parsed value is relabelled as UTC without shifting it: 08:00:00 stays 08:00:00. With no rows
    // the result is an invalid QDateTime.
    QDateTime storedLastUse()
    {
        QDateTime stamp = QDateTime::fromString(
            appserver::sql::scalar(m_owner->connection(),
                                   "SELECT to_char(MAX(FEC_USO), 'YYYY-MM-DD HH24:MI:SS') FROM "
                                   "SV_SESIO")
                .toString(),
            "yyyy-MM-dd HH:mm:ss");
        stamp.setTimeZone(QTimeZone::utc());
        return stamp;
    }

    // A fixed start on a whole second, so that a stored stamp without fractions can be compared
    // with it exactly.
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(8, 0), QTimeZone::utc());
    std::unique_ptr<appserver::ServerConnection> m_owner;
    QString m_connectionString;
};

TEST_F(PgSessionStoreTest, ASessionOpenedOnOneServerIsTheSameOnTheOtherUntilItCloses)
{
    auto first = store();
    auto second = store();
    const QString connection = first->openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1");
    second->update(connection, [](Session &entry) {
        entry.connectionMode = "DCOM";
        entry.appServerName = "host1:8211,host2:8212";
    });
    const std::optional<Session> pending = first->find(connection);
    ASSERT_TRUE(pending.has_value());
    EXPECT_FALSE(pending->loggedIn);
    EXPECT_EQ(pending->serverObject, "ZOrvalt.ZOrvaltDmr");
    EXPECT_EQ(pending->appServerName, "host1:8211,host2:8212");

    // The login is built on the pending entry, which carries along the connection mode that is
    // expected on the session further down.
    Session login = *pending;
    login.user = "DEMOC";
    login.program = "ZOrvalt";
    login.company = 2;
    login.companies = {1, 2, 30000};
    login.mayWrite = true;
    login.number = 41;
    const auto token = second->logIn(connection, login);
    ASSERT_TRUE(token.has_value());
    EXPECT_FALSE(first->logIn(connection, login).has_value()); // spent on the other server
    EXPECT_FALSE(first->find(connection).has_value());
    // The table still holds the session's row, so the old connection is refused although there is
    // something to find.
    EXPECT_NE(rows(), 0);

    // Changes one field from the server that did not do the login; the fields checked below must
    // survive the rewrite.
    first->update(*token, [](Session &entry) { entry.company = 30000; });
    const std::optional<Session> session = second->find(*token);
    ASSERT_TRUE(session.has_value());
    EXPECT_TRUE(session->loggedIn);
    EXPECT_EQ(session->user, "DEMOC");
    EXPECT_EQ(session->program, "ZOrvalt");
    EXPECT_EQ(session->company, 30000);
    EXPECT_EQ(session->companies, (QList<int>{1, 2, 30000}));
    EXPECT_TRUE(session->mayWrite);
    EXPECT_EQ(session->number, 41);
    EXPECT_EQ(session->connectionMode, "DCOM");
    EXPECT_EQ(first->size(), 1);

    // Only hashes are kept: the token itself is nowhere in the table.
    EXPECT_FALSE(appserver::sql::scalar(m_owner->connection(),
                                        "SELECT 1 FROM SV_SESIO WHERE HAS_TOKE = ?", {*token})
                     .isValid());

    second->close(*token);
    EXPECT_FALSE(first->find(*token).has_value());
    EXPECT_EQ(rows(), 0);
}

TEST_F(PgSessionStoreTest, UnknownEmptyAndAlteredTokensFindNothing)
{
    auto first = store();
    const QString connection = first->openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1");
    // A null string, a short one, the valid token one character too long and one too short, and a
    // text with quotes.
    for (const QString &token :
         {QString(), QString("x"), connection + "x", connection.chopped(1), QString("' OR ''='")})
        EXPECT_FALSE(first->find(token).has_value()) << token.toStdString();
    EXPECT_FALSE(first->logIn("nadie", Session{}).has_value());
    // Updating or closing an unknown token is silently ignored and must leave the valid connection
    // alone.
    first->update("nadie", [](Session &entry) { entry.company = 9; });
    first->close("nadie");
    EXPECT_TRUE(first->find(connection).has_value());
}

// Each entry keeps the idle limit of the server that made it: another server
// with other limits lapses it alike.
TEST_F(PgSessionStoreTest, EntriesLapseByTheirOwnRulesOnEveryServer)
{
    // The limits are chosen to tell the two rules apart. At 61 idle seconds the connection has
    // lapsed by the first server's 60 but not by the second's 600, while the session is alive by
    // 3600 but not by 60.
    auto first = store({60, 3600});
    auto second = store({600, 60});
    const QString connection = first->openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1");
    const auto session =
        first->logIn(first->openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1"), Session{});
    ASSERT_TRUE(session.has_value());

    now = now.addSecs(61); // past the connections' time, within the sessions'
    EXPECT_FALSE(second->find(connection).has_value());
    EXPECT_TRUE(second->find(*session).has_value());
    // The session is now 3660 seconds old but was last used at second 61, so it has been idle for
    // 3599 of its 3600.
    now = now.addSecs(3599); // each use starts the idle time again
    EXPECT_TRUE(second->find(*session).has_value());
    now = now.addSecs(3601);
    EXPECT_FALSE(first->find(*session).has_value());
}

TEST_F(PgSessionStoreTest, TheLastUseIsWrittenOnlyWhenItHasMovedBySomeSeconds)
{
    auto first = store();
    const auto session =
        first->logIn(first->openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1"), Session{});
    ASSERT_TRUE(session.has_value());
    const QDateTime opened = now;

    // Exactly the step is not yet enough: the session is found, but the stored stamp stays at the
    // opening time.
    now = now.addSecs(PgSessionStore::lastUseStepSeconds);
    ASSERT_TRUE(first->find(*session).has_value());
    EXPECT_EQ(storedLastUse(), opened);
    // The distance counts from the stored stamp, not from the previous find, so one more second
    // passes the step and the stamp is written.
    now = now.addSecs(1);
    ASSERT_TRUE(first->find(*session).has_value());
    EXPECT_EQ(storedLastUse(), now);
}

// Lapsed entries nobody asks for again are deleted by whichever server
// purges next.
TEST_F(PgSessionStoreTest, AnyServerPurgesWhatHasLapsed)
{
    auto first = store({60, 3600});
    auto second = store();
    // Three connections are abandoned. The fourth, opened below, is replaced by its session at
    // login, which makes four rows and not five.
    for (int i = 0; i < 3; ++i)
        first->openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1");
    const auto session =
        first->logIn(first->openConnection("ZOrvalt.ZOrvaltDmr", "10.0.0.1"), Session{});
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(rows(), 4);

    // The outcome needs this jump to exceed the 60 seconds of the connections and stay within the
    // 3600 of the session.
    now = now.addSecs(PgSessionStore::purgeEverySeconds + 1);
    EXPECT_FALSE(second->find("otro").has_value()); // a request purges when it is due
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(first->find(*session).has_value());
}

} // namespace
