// The real server on a PostgreSQL cluster that restarts under it, whose
// connections are killed while a statement runs, and whose database is down
// while operators ask for its health and metrics.
#include "RawHttp.h"
#include "RemoteSession.h"
#include "TestDatabases.h"

#include "PgCluster.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <thread>

using namespace testserver;

namespace
{

const db::ProviderRequest companies{"DtsGnEmpre", "SELECT COUNT(*) FROM GN_EMPRE", {}};

Answer get(int port, const std::string &path)
{
    return roundTrip(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// Terminates, from a connection of its own, the backend of `database` that
// sleeps in pg_sleep once one does; false when none did within five seconds.
bool terminateSleeper(const QString &url, const QString &database)
{
    QSqlDatabase admin = testdb::openExisting(suitedb::Dialect::Postgres, url);
    bool killed = false;
    QElapsedTimer waited;
    waited.start();
    while (!killed && waited.elapsed() < 5000) {
        QSqlQuery kill(admin);
        kill.prepare("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? "
                     "AND wait_event = 'PgSleep' AND pid <> pg_backend_pid()");
        kill.addBindValue(database);
        killed = kill.exec() && kill.next();
        kill.finish();
        if (!killed)
            QThread::msleep(20);
    }
    testdb::close(admin);
    return killed;
}

// While the database is down the server says so and keeps its counters; once
// it is back every request succeeds, the first ones included, whatever the
// worker or pool connection they land on.
TEST(DatabaseRestart, TheServerAnswersWhileItsDatabaseIsDownAndGoesOnOnceItIsBack)
{
    ServerProcess own(suitedb::Dialect::Postgres, "restart_pg");
    own.start({"--threads", "3"});
    auto session = loggedIn(own);
    for (int i = 0; i < 6; ++i) // connections open on every worker
        ASSERT_EQ(session->getRecords(companies).value(0, 0).toInt(), 2);
    ASSERT_EQ(get(own.port(), "/v1/health").status, 200);

    PgCluster::instance().shutDown();
    const Answer down = get(own.port(), "/v1/health");
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body.value("database", ""), "unreachable");
    const std::string metrics = metricsText(own.port());
    EXPECT_EQ(statusOf(metrics), 200) << metrics;
    EXPECT_NE(metrics.find("lurien_requests_total{operation=\"fetch DtsGnEmpre\"} 6"),
              std::string::npos)
        << metrics;
    try {
        session->getRecords(companies);
        ADD_FAILURE() << "a fetch succeeded without its database";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_TRUE(error.message().contains("conexión")) << error.message().toStdString();
    }
    EXPECT_NE(own.log().indexOf("status=503"), -1);

    PgCluster::instance().startUp();
    EXPECT_EQ(get(own.port(), "/v1/health").status, 200);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(session->getRecords(companies).value(0, 0).toInt(), 2) << i;
    int rows = 0;
    session->fetchPackets({"DtsOrvalt", "SELECT * FROM NM_SAPMC", {}}, [&](db::DataPacket &&p) {
        rows += p.rowCount();
        return true;
    });
    EXPECT_GT(rows, 0);
    EXPECT_NO_THROW(session->call("BuscarFechaServidor"));
    EXPECT_NO_THROW(loggedIn(own)); // a login writes: it ran on a live connection
    EXPECT_EQ(own.log().indexOf("status=500"), -1) << own.log().toStdString();
}

// A connection killed while its statement runs: a fetch, which wrote
// nothing, runs once more on a new connection; a statement that may have
// written is not repeated and is answered 503, which says the connection was
// lost.
TEST(DatabaseRestart, AStatementWhoseConnectionIsKilledIsRepeatedOnlyWhenItReads)
{
    ServerProcess own(suitedb::Dialect::Postgres, "killed_pg");
    own.start({"--threads", "1"});
    auto session = loggedIn(own);
    const QString url = own.databaseUrl();

    const struct {
        const char *what;
        QString statement;
        bool reads;
    } cases[] = {
        {"fetch", QStringLiteral("SELECT 7 AS SIETE FROM pg_sleep(0.5) AS s"), true},
        {"execute", QStringLiteral("SELECT 8 AS OCHO FROM pg_sleep(0.5) AS s"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool killed = false;
        std::thread killer([&] { killed = terminateSleeper(url, "killed_pg"); });
        if (c.reads) {
            EXPECT_EQ(session->getRecords({"DtsPTemporal", c.statement, {}}).value(0, 0).toInt(),
                      7);
        } else {
            try {
                session->execute({"DtsPTemporal", c.statement, {}});
                ADD_FAILURE() << "the killed statement was taken as done";
            } catch (const rtl::DatabaseError &error) {
                EXPECT_TRUE(error.message().contains("Se perdió la conexión con la base de datos"))
                    << error.message().toStdString();
            }
        }
        killer.join();
        EXPECT_TRUE(killed);
        // The worker's next request finds a live connection.
        EXPECT_EQ(session->getRecords(companies).value(0, 0).toInt(), 2);
    }
    const QByteArray log = own.log();
    EXPECT_NE(log.indexOf("se repite en una conexión nueva"), -1) << log.toStdString();
    EXPECT_NE(log.indexOf("operation=\"execute DtsPTemporal\" status=503"), -1)
        << log.toStdString();
}

} // namespace
