// A server stopped (SIGTERM) while a client reads a streamed fetch, on both
// engines: the stream ends with the cut frame after its whole packets, the
// log says it was cut, and requests that come meanwhile are refused 503.
#include "RawHttp.h"
#include "RemoteSession.h"
#include "TestDatabases.h"

#include "wire/CompactPacket.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace testserver;

namespace
{

class ServerStopTest : public ::testing::TestWithParam<suitedb::Dialect>
{
};

// Far more rows than the sockets hold, so that the stream is still being
// written when the stop's time is up; only what is read is ever made.
QString endlessRows(suitedb::Dialect dialect)
{
    const QString select =
        QStringLiteral("SELECT x AS NUM, 'fila de relleno para llenar los paquetes' AS TEXTO");
    return dialect == suitedb::Dialect::Postgres
               ? select + QStringLiteral(" FROM generate_series(1, 5000000) AS x")
               : QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r "
                                "WHERE x < 5000000) ") +
                     select + QStringLiteral(" FROM r");
}

TEST_P(ServerStopTest, AStreamUnderWayEndsWithTheCutFrameAndNewRequestsAreRefused)
{
    ServerProcess own(GetParam(),
                      GetParam() == suitedb::Dialect::Postgres ? "stopcut_pg" : "stopcut_sqlite");
    own.start({"--stop-seconds", "1"});
    auto session = loggedIn(own);

    qint64 rows = 0;
    qint64 expected = 1; // the rows come in order: each one once
    Answer refused;
    try {
        session->fetchPackets(
            {"DtsPTemporal", endlessRows(GetParam()), {}}, [&](db::DataPacket &&packet) {
                for (int row = 0; row < packet.rowCount(); ++row)
                    EXPECT_EQ(packet.value(row, 0).toInt64(), expected++);
                if (rows == 0) {
                    ::kill(pid_t(own.processId()), SIGTERM);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    refused = roundTrip(own.port(), "GET /v1/server HTTP/1.1\r\nHost: "
                                                    "127.0.0.1\r\n\r\n");
                    // Past the stop's second: the stream is cut meanwhile.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
                }
                rows += packet.rowCount();
                return true;
            });
        ADD_FAILURE() << "the stream ended as if whole after " << rows << " rows";
    } catch (const wire::StreamCut &error) {
        EXPECT_TRUE(error.message().contains("El servidor se está deteniendo"))
            << error.message().toStdString();
    }
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 5000000);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body["error"].value("message", ""), "El servidor se está deteniendo");

    EXPECT_EQ(own.stop(), 0);
    const QByteArray log = own.log();
    const QByteArray cutLine = QByteArray("operation=\"fetch DtsPTemporal\" status=503");
    const qsizetype at = log.indexOf(cutLine);
    ASSERT_NE(at, -1) << log.toStdString();
    const QByteArray line = log.mid(at, log.indexOf('\n', at) - at);
    EXPECT_TRUE(line.contains("rows=" + QByteArray::number(rows) + " cut=true"))
        << line.toStdString();
    EXPECT_EQ(log.indexOf("operation=\"fetch DtsPTemporal\" status=200"), -1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerStopTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
