// PostgreSQL: a server that starts beside others holds up none of their
// readers. With nothing to change it takes no table lock at all; when the
// client role's rights must change it waits for each lock only briefly,
// tries again, and stops when told to while it waits.
#include "RemoteSession.h"
#include "TestDatabases.h"

#include "db/DataPacket.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <chrono>
#include <future>

using namespace testserver;

namespace
{

const auto postgres = suitedb::Dialect::Postgres;

// A read of the movement that lasts `seconds`, holding its table's lock.
std::future<void> slowRead(wire::RemoteConnection &session, int seconds)
{
    return std::async(std::launch::async, [&session, seconds] {
        session.getRecords({"DtsPTemporal",
                            QStringLiteral("SELECT COUNT(*) AS N FROM NM_SAPMC, (SELECT "
                                           "pg_sleep(%1)) s")
                                .arg(seconds),
                            {}});
    });
}

bool stillRunning(const std::future<void> &running)
{
    return running.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
}

TEST(ServerStartTest, AServerStartsWhileAClientReadsAndHoldsUpNoReader)
{
    ServerProcess first(postgres, "arranque_lectura");
    first.start();
    auto reader = loggedIn(first);
    const std::future<void> reading = slowRead(*reader, 4);
    QThread::msleep(500);

    ServerProcess second(first, "arranque_lectura_2");
    second.start();
    EXPECT_FALSE(second.log().contains("puestos al día")) << second.log().toStdString();
    auto other = loggedIn(second);
    EXPECT_EQ(
        other->getRecords({"DtsPTemporal", "SELECT COUNT(*) AS N FROM NM_SAPMC", {}}).rowCount(),
        1);
    EXPECT_TRUE(stillRunning(reading));
}

TEST(ServerStartTest, AStartThatMustChangeTheRightsWaitsBrieflyAndStopsWhenTold)
{
    ServerProcess first(postgres, "arranque_ddl");
    QSqlDatabase holder = testdb::openExisting(postgres, first.databaseUrl());
    QSqlDatabase other = testdb::openExisting(postgres, first.databaseUrl());
    const auto policies = [&other] {
        QSqlQuery query(other);
        query.exec("SELECT COUNT(*) FROM pg_policies WHERE tablename = 'nm_sapmc'");
        return query.next() ? query.value(0).toInt() : -1;
    };
    const int policiesBefore = policies();
    ASSERT_GT(policiesBefore, 0);
    {
        // Rights that are not what they must be, and a reader of the table
        // that keeps its lock.
        QSqlQuery query(holder);
        ASSERT_TRUE(query.exec("DROP POLICY sv_empresas_lee ON nm_sapmc"))
            << query.lastError().text().toStdString();
        ASSERT_TRUE(holder.transaction());
        ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM NM_SAPMC"));
    }
    first.launch();
    for (int waited = 0; waited < 100 && !first.log().contains("se espera"); ++waited)
        QThread::msleep(100);
    ASSERT_TRUE(first.log().contains("se espera")) << first.log().toStdString();

    // Meanwhile others read the table: behind the waiting server's lock
    // request for a moment at most, never until the holder ends.
    {
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("SET statement_timeout = '20s'"));
        for (int read = 0; read < 3; ++read)
            EXPECT_TRUE(query.exec("SELECT COUNT(*) FROM NM_SAPMC") && query.next())
                << query.lastError().text().toStdString();
    }
    EXPECT_FALSE(first.waitListening(0));
    EXPECT_EQ(first.stop(SIGTERM), 0);
    EXPECT_TRUE(first.log().contains("detenido")) << first.log().toStdString();
    EXPECT_EQ(policies(), policiesBefore - 1);

    // Once the reader ends, a start puts the rights back.
    holder.rollback();
    first.start();
    EXPECT_TRUE(first.log().contains("puestos al día")) << first.log().toStdString();
    EXPECT_EQ(policies(), policiesBefore);
    first.stop();
    testdb::close(holder);
    testdb::close(other);
}

} // namespace
