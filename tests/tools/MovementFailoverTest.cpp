// The streamed movement of a run survives the loss of its server: two real
// servers on one PostgreSQL database, the first killed (SIGKILL), stopped
// (SIGTERM, its stream cut after --stop-seconds) or frozen (SIGSTOP, the
// read times out) while the rows stream. The stream goes on on the second
// server from the first row not received, and gives exactly the rows of an
// undisturbed stream, in the same order.
#include "ExportLogin.h"
#include "MovementStream.h"
#include "ServerProcess.h"
#include "TestDatabases.h"

#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include "data/USDCOMConnection.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <csignal>
#include <thread>

namespace
{

using namespace exportcli;
using testserver::ServerProcess;

const QDate wideRowsDate(2002, 1, 1);
// Wide rows, so that the stream is far larger than what the sockets hold
// while the client waits: the signal lands while the server still sends.
constexpr int wideRows = 40000;

class MovementFailoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSqlDatabase db = testdb::openExisting(suitedb::Dialect::Postgres, m_first.databaseUrl());
        QSqlQuery insert(db);
        ASSERT_TRUE(insert.exec(
            QStringLiteral(
                "INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, COD_CUEN, "
                "VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) SELECT 1, DATE '%1', 'U' || "
                "(n % 7), NULL, 'C' || n, n * 1.25, CASE WHEN n % 2 = 0 THEN 'D' ELSE "
                "'C' END, 'fila ' || n || ' ' || repeat('x', 230), NULL FROM "
                "generate_series(1, %2) AS n")
                .arg(wideRowsDate.toString(Qt::ISODate))
                .arg(wideRows)))
            << insert.lastError().text().toStdString();
        insert.finish();
        testdb::close(db);
        // A frozen server is given up after two seconds.
        qputenv("LURIEN_RPC_TIMEOUT", "2");
        m_first.start({"--threads", "2", "--stop-seconds", "1"});
        m_second.start({"--threads", "2"});
    }
    void TearDown() override { qunsetenv("LURIEN_RPC_TIMEOUT"); }

    // Every row's values as text, in the stream's order, from `servers`;
    // `signal` goes to the first server once `packets` packets have come.
    QStringList streamRows(const QString &servers, int signal = 0, int packets = 0)
    {
        SDCOMConnection main;
        const ExportSession session = logIn(main, servers, "DEMOC", testserver::demoPassword, 1);
        db::ProviderRequest request{
            "DtsOrvalt",
            "SELECT COD_UNEG,COD_CCOS,COD_CUEN,VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC FROM NM_SAPMC "
            "WHERE FEC_PROC = :PDTFEC_PROC AND COD_EMPR = 1",
            {}};
        request.params.createParam(db::FieldType::Date, "PDTFEC_PROC")
            .setValue(rtl::Variant(rtl::DateTime::fromQDate(wideRowsDate)));
        // One packet waits at a time, so the server sends only as the rows
        // are taken here.
        MovementStream stream(
            request,
            [session]() -> std::unique_ptr<db::AppServer> {
                auto fetcher = std::make_unique<SDCOMConnection>();
                joinSession(*fetcher, session);
                return fetcher;
            },
            1, 1, Engine::Postgres, 2);
        QStringList rows;
        for (int taken = 0; const std::optional<db::DataPacket> packet = stream.next(); ++taken) {
            if (signal != 0 && taken == packets)
                disturb(signal);
            for (int row = 0; row < packet->rowCount(); ++row) {
                QStringList values;
                for (int column = 0; column < packet->fieldDefs().size(); ++column)
                    values << (packet->isNull(row, column)
                                   ? QStringLiteral("<null>")
                                   : rtl::varToStr(packet->value(row, column)));
                rows << values.join(u'|');
            }
        }
        leaveSession(main);
        return rows;
    }

    void disturb(int signal)
    {
        if (signal == SIGKILL) {
            m_first.stop(SIGKILL);
        } else if (signal == SIGTERM) {
            ::kill(pid_t(m_first.processId()), SIGTERM);
            // The rows wait here past --stop-seconds: the server cuts the stream.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        } else {
            ::kill(pid_t(m_first.processId()), signal);
            m_frozen = true;
        }
    }

    ServerProcess m_first{suitedb::Dialect::Postgres, "movement_failover_pg"};
    ServerProcess m_second{m_first, "movement_failover_pg_second"};
    bool m_frozen = false;
};

TEST_F(MovementFailoverTest, TheStreamGoesOnOnTheSecondServerWhenTheFirstIsLost)
{
    const QStringList undisturbed = streamRows(m_second.computerName());
    ASSERT_EQ(undisturbed.size(), wideRows);

    // Killed after the first packet, stopped after the second, frozen after
    // the third; each time on a first server started again.
    const QList<std::pair<int, int>> cases{{SIGKILL, 1}, {SIGTERM, 2}, {SIGSTOP, 3}};
    for (const auto &[signal, packets] : cases) {
        SCOPED_TRACE(::testing::Message() << "signal " << signal << " after " << packets);
        const QString both = m_first.computerName() + "," + m_second.computerName();
        const qsizetype secondLog = m_second.log().size();
        EXPECT_EQ(streamRows(both, signal, packets), undisturbed);
        // The second server served the rest: a fetch of fewer rows than all.
        const QByteArray served = m_second.log().mid(secondLog);
        EXPECT_TRUE(served.contains("rows=")) << served.toStdString();
        EXPECT_FALSE(served.contains(QByteArray("rows=") + QByteArray::number(wideRows)))
            << served.toStdString();
        if (m_frozen) {
            ::kill(pid_t(m_first.processId()), SIGCONT);
            m_frozen = false;
        }
        if (m_first.processId() != 0)
            m_first.stop(SIGKILL);
        m_first.start({"--threads", "2", "--stop-seconds", "1"});
    }
}

} // namespace
