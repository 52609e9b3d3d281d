// Every line the server writes is an event of its log,
//   <ISO 8601 time with milliseconds and offset> lurien-appserver <level>: <message>
// whatever speaks: the server, Qt, the database's notices; on a PostgreSQL
// init and start, while its database is down and comes back, and during a
// stop with connections idle or half sent.
#include "RawHttp.h"
#include "RemoteSession.h"
#include "TestDatabases.h"

#include "PgCluster.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace testserver;

namespace
{

const db::ProviderRequest companies{"DtsGnEmpre", "SELECT COUNT(*) FROM GN_EMPRE", {}};

const QRegularExpression eventLine(
    QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}[+-]\\d{2}:\\d{2}) "
                   "lurien-appserver (info|warning|error): \\S.*$"));

// The lines of the log, each checked against the format and its time read
// back with its offset; the levels seen, line by line.
QStringList levelsOf(const QByteArray &log)
{
    QStringList lines = QString::fromUtf8(log).split(u'\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the log ends inside a line";
    lines.removeLast();
    QStringList levels;
    for (const QString &line : lines) {
        const auto match = eventLine.match(line);
        if (!match.hasMatch()) {
            ADD_FAILURE() << "not an event of the log: " << line.toStdString();
            continue;
        }
        const QDateTime when = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
        EXPECT_TRUE(when.isValid()) << line.toStdString();
        EXPECT_EQ(when.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc())
            << line.toStdString();
        levels << match.captured(2);
    }
    return levels;
}

// The lines of one level.
QStringList linesAt(const QByteArray &log, const QString &level)
{
    QStringList found;
    const QString marker = QStringLiteral(" lurien-appserver %1: ").arg(level);
    for (const QString &line : QString::fromUtf8(log).split(u'\n'))
        if (line.contains(marker))
            found << line;
    return found;
}

Answer get(int port, const std::string &path)
{
    return roundTrip(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST(LogFormat, APostgresInitAndStartWriteOnlyEventsAndAClientsSqlErrorIsItsWarning)
{
    // init on its own, to read what it writes.
    const QString url = testdb::createUrl(suitedb::Dialect::Postgres, "log_init_pg");
    QProcess init;
    init.start(serverExecutable(), {"--db", url, "init", "--password-stdin"});
    init.write("clave-de-prueba\n");
    init.closeWriteChannel();
    ASSERT_TRUE(init.waitForFinished(120000));
    const QByteArray initLog = init.readAllStandardError();
    EXPECT_EQ(init.exitCode(), 0) << initLog.toStdString();
    EXPECT_FALSE(levelsOf(initLog).isEmpty());

    ServerProcess own(suitedb::Dialect::Postgres, "log_start_pg");
    own.start({"--threads", "2"});
    auto session = loggedIn(own);
    EXPECT_EQ(session->getRecords(companies).value(0, 0).toInt(), 2);
    EXPECT_THROW(session->getRecords({"DtsGnEmpre", "SELECT COLUMNA_SIN_NOMBRE FROM GN_EMPRE", {}}),
                 rtl::DatabaseError);
    session.reset();
    EXPECT_EQ(own.stop(), 0);

    const QByteArray log = own.log();
    const QStringList levels = levelsOf(log);
    EXPECT_TRUE(levels.contains("info")) << log.toStdString();
    EXPECT_TRUE(linesAt(log, "error").isEmpty()) << log.toStdString();
    const QStringList warnings = linesAt(log, "warning");
    const bool clientErrorWarned = std::any_of(warnings.begin(), warnings.end(), [](auto &line) {
        return line.contains("falló (usuario DEMOC)") && line.contains("columna_sin_nombre");
    });
    EXPECT_TRUE(clientErrorWarned) << log.toStdString();
    // The sessions' table is there at every start: no notice says so.
    EXPECT_FALSE(log.contains("\"sv_sesio\" already exists")) << log.toStdString();
}

TEST(LogFormat, ADatabaseOutageAndItsReturnWriteOnlyEvents)
{
    ServerProcess own(suitedb::Dialect::Postgres, "log_outage_pg");
    own.start({"--threads", "2"});
    auto session = loggedIn(own);
    ASSERT_EQ(session->getRecords(companies).value(0, 0).toInt(), 2);

    PgCluster::instance().shutDown();
    EXPECT_EQ(get(own.port(), "/v1/health").status, 503);
    EXPECT_THROW(session->getRecords(companies), rtl::DatabaseError);
    EXPECT_THROW(loggedIn(own), rtl::Exception);
    PgCluster::instance().startUp();
    EXPECT_EQ(get(own.port(), "/v1/health").status, 200);
    EXPECT_EQ(session->getRecords(companies).value(0, 0).toInt(), 2);
    session.reset();
    EXPECT_EQ(own.stop(), 0);

    const QByteArray log = own.log();
    levelsOf(log);
    EXPECT_FALSE(linesAt(log, "warning").isEmpty()) << log.toStdString();
}

// Connections that are idle, or that sent half a request, when the server
// stops are closed without an answer: no request was made, none is logged.
TEST(LogFormat, AStopWithIdleAndHalfSentConnectionsLogsNoRequestOfThem)
{
    ServerProcess own(suitedb::Dialect::Sqlite, "log_stop_sqlite");
    own.start();
    std::vector<std::unique_ptr<RawSocket>> sockets;
    for (int i = 0; i < 12; ++i) {
        sockets.push_back(std::make_unique<RawSocket>(own.port()));
        ASSERT_TRUE(sockets.back()->connected());
        if (i % 3 == 0)
            sockets.back()->send("GET /v1/server HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        else if (i % 3 == 1)
            sockets.back()->send("GET /v1/server HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    // The complete requests are answered and their connections kept alive.
    for (int i = 1; i < 12; i += 3)
        EXPECT_EQ(statusOf(sockets[size_t(i)]->receive()), 200);
    // The peers go away while the server stops, the half-sent ones too.
    std::thread leaving([&sockets] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sockets.clear();
    });
    EXPECT_EQ(own.stop(), 0);
    leaving.join();

    const QByteArray log = own.log();
    levelsOf(log);
    EXPECT_EQ(log.count("operation=\"server\" status=200"), 4) << log.toStdString();
    EXPECT_FALSE(log.contains("status=400")) << log.toStdString();
}

} // namespace
