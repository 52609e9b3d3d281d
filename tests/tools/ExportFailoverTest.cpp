// lurien-export on two real servers of one PostgreSQL database, the first
// lost while the rows stream: killed (SIGKILL), stopped (SIGTERM: the stream
// cut after --stop-seconds, new requests answered 503) or frozen (SIGSTOP:
// the read times out). The run goes on on the second server and writes the
// file of an undisturbed run, byte for byte; with both servers lost it ends
// incomplete and the earlier file stays as it was. And a database restarted
// under the running servers, after which a run succeeds.
//
// The program is frozen (SIGSTOP) once its hidden file holds so many bytes,
// the server disturbed, and the program let go on: the stream is far larger
// than what the sockets and the program's few waiting rows hold, so the
// server is still sending when it is lost.
#include "ExportFixture.h"
#include "PgCluster.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <thread>

namespace
{

using exporttest::fileBytes;
using exporttest::hiddenFileOf;
using exporttest::ProgramResult;
using testserver::ServerProcess;

const QDate failoverDate(2002, 2, 1);
constexpr int failoverRows = 60000;
// Half the rows name one of these third parties, the other half a code of
// none: the names of those are looked up while the rows come.
constexpr int thirdParties = 100;

// Few rows wait in the program, so the server sends only as fast as the
// file is written; a frozen server is given up after two seconds.
const QHash<QString, QString> programEnvironment{{"LURIEN_EXPORT_AHEAD_KIB", "256"},
                                                 {"LURIEN_RPC_TIMEOUT", "2"}};

// The first server waits this long for its requests when told to stop.
constexpr int stopSeconds = 3;

void addFailoverRows(const ServerProcess &server)
{
    QSqlDatabase db = testdb::openExisting(suitedb::Dialect::Postgres, server.databaseUrl());
    QSqlQuery insert(db);
    const QStringList statements{
        QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) SELECT 1, "
                       "700000 + n, 'NOMBRE ' || n, 'APELLIDO' FROM generate_series(1, %1) AS n")
            .arg(thirdParties),
        QStringLiteral(
            "INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, COD_CUEN, VAL_TRAN, "
            "NAT_TRAN, OBS_ERVA, NIT_TERC) SELECT 1, DATE '%1', 'U' || (n % 7), 'CC' || (n % 3), "
            "'C' || n, n * 1.25, CASE WHEN n % 2 = 0 THEN 'D' ELSE 'C' END, 'fila ' || n || ' ' "
            "|| repeat('x', 230), CASE WHEN n % 2 = 0 THEN CAST(700001 + n % %3 AS TEXT) ELSE "
            "CAST(800000 + n AS TEXT) END FROM generate_series(1, %2) AS n")
            .arg(failoverDate.toString(Qt::ISODate))
            .arg(failoverRows)
            .arg(thirdParties)};
    for (const QString &statement : statements)
        ASSERT_TRUE(insert.exec(statement)) << insert.lastError().text().toStdString();
    insert.finish();
    testdb::close(db);
}

qint64 sizeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_size) : -1;
}

// The rows the server's log says its fetches of the movement gave.
QList<qint64> movementFetches(const QByteArray &log)
{
    static const QRegularExpression fetched(
        QStringLiteral("operation=\"fetch DtsOrvalt\" status=200 \\S+ \\S+ rows=(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<qint64> rows;
    for (auto match = fetched.globalMatch(QString::fromUtf8(log)); match.hasNext();)
        rows << match.next().captured(1).toLongLong();
    return rows;
}

// A fetch that gave some rows and not all: the rest of a cut stream.
bool resumedOn(const QByteArray &log)
{
    for (const qint64 rows : movementFetches(log))
        if (rows > 1 && rows < failoverRows)
            return true;
    return false;
}

class ExportFailoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addFailoverRows(m_first);
        m_folder =
            testdb::scratchDir() + QStringLiteral("/ExportFailoverTest.") +
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        startFirst();
        m_second.start({"--threads", "3"});
    }

    void startFirst()
    {
        m_first.start({"--threads", "3", "--stop-seconds", QString::number(stopSeconds)});
    }

    QString both() const { return m_first.computerName() + u',' + m_second.computerName(); }

    QStringList arguments(const QString &servers, const QString &out)
    {
        exportcli::ExportOptions options = exporttest::demoOptions(m_first, failoverDate, out);
        options.server = servers;
        return exporttest::programArguments(options)
               << "--quiet"
               << "--summary-json" << out + QStringLiteral(".json");
    }

    std::unique_ptr<QProcess> start(const QString &servers, const QString &out)
    {
        return exporttest::startProgram(arguments(servers, out), testserver::demoPassword,
                                        programEnvironment);
    }

    ProgramResult run(const QString &servers, const QString &out)
    {
        return exporttest::resultOf(*start(servers, out));
    }

    // Freezes the program once its hidden file holds `bytes`; false when the
    // run ended first.
    static bool freezeOnceWritten(QProcess &program, const QString &target, qint64 bytes)
    {
        const QString hidden = hiddenFileOf(target);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            if (program.waitForFinished(1))
                return false;
            if (sizeOf(hidden) >= bytes) {
                ::kill(pid_t(program.processId()), SIGSTOP);
                return true;
            }
        }
        return false;
    }

    static QJsonObject summaryOf(const QString &target)
    {
        return QJsonDocument::fromJson(fileBytes(target + QStringLiteral(".json"))).object();
    }

    // The first server running again as it was started.
    void restartFirst()
    {
        if (m_first.processId() != 0) {
            ::kill(pid_t(m_first.processId()), SIGCONT);
            m_first.stop(SIGKILL);
        }
        startFirst();
    }

    QString path(const QString &name) const { return m_folder + u'/' + name; }

    // The file of a run on the second server alone.
    QByteArray undisturbedFile()
    {
        const QString out = path(QStringLiteral("sin_perturbar.csv"));
        const ProgramResult result = run(m_second.computerName(), out);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        const QByteArray bytes = fileBytes(out);
        EXPECT_EQ(bytes.count('\n'), failoverRows);
        return bytes;
    }

    ServerProcess m_first{suitedb::Dialect::Postgres, "export_failover_pg"};
    ServerProcess m_second{m_first, "export_failover_pg_second"};
    QString m_folder;
};

TEST_F(ExportFailoverTest, TheRunGoesOnOnTheSecondServerAndWritesTheUndisturbedFile)
{
    const QByteArray undisturbed = undisturbedFile();
    ASSERT_GT(undisturbed.size(), 4 << 20);

    struct Case {
        int signal;
        qint64 written; // bytes in the hidden file when the first server is lost
    };
    const QList<Case> cases{
        {SIGKILL, 1},
        {SIGTERM, 128 << 10},
        {SIGSTOP, 256 << 10},
        {SIGKILL, 512 << 10},
    };
    for (const Case &disturbance : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "signal " << disturbance.signal << " at " << disturbance.written);
        const QString out = path(QStringLiteral("perturbado_%1_%2.csv")
                                     .arg(disturbance.signal)
                                     .arg(disturbance.written));
        const qsizetype firstLog = m_first.log().size();
        const qsizetype secondLog = m_second.log().size();
        const std::unique_ptr<QProcess> program = start(both(), out);
        ASSERT_TRUE(freezeOnceWritten(*program, out, disturbance.written));

        std::optional<ProgramResult> startedWhileStopping;
        if (disturbance.signal == SIGTERM) {
            ::kill(pid_t(m_first.processId()), SIGTERM);
            // A run started now meets the stopping server (503) and is
            // served by the second one, third-party look-ups included.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            startedWhileStopping = run(both(), path(QStringLiteral("tras_sigterm.csv")));
            // Past --stop-seconds: the frozen run's stream is cut.
            std::this_thread::sleep_for(std::chrono::seconds(stopSeconds));
        } else if (disturbance.signal == SIGKILL) {
            m_first.stop(SIGKILL);
        } else {
            ::kill(pid_t(m_first.processId()), disturbance.signal);
        }
        ::kill(pid_t(program->processId()), SIGCONT);
        const ProgramResult result = exporttest::resultOf(*program);

        EXPECT_EQ(result.exitCode, 0)
            << result.standardError.toStdString() << result.standardOutput.toStdString();
        EXPECT_TRUE(fileBytes(out) == undisturbed);
        EXPECT_FALSE(QFile::exists(hiddenFileOf(out)));
        const QJsonObject summary = summaryOf(out);
        EXPECT_TRUE(summary.value("complete").toBool());
        EXPECT_EQ(summary.value("errors").toArray().size(), 0);
        // The rest of the movement came from the second server, unless the
        // first had sent all of it before it was lost: on a loaded machine
        // the socket's buffers may hold the end of the stream while the
        // client is still writing its first lines.
        const bool sentWholeFirst =
            movementFetches(m_first.log().mid(firstLog)).contains(qint64(failoverRows));
        EXPECT_TRUE(sentWholeFirst || resumedOn(m_second.log().mid(secondLog)))
            << m_first.log().mid(firstLog).toStdString()
            << m_second.log().mid(secondLog).toStdString();
        if (startedWhileStopping) {
            EXPECT_EQ(startedWhileStopping->exitCode, 0)
                << startedWhileStopping->standardError.toStdString();
            EXPECT_TRUE(fileBytes(path(QStringLiteral("tras_sigterm.csv"))) == undisturbed);
            const QByteArray stopping = m_first.log().mid(firstLog);
            EXPECT_TRUE(stopping.contains("status=503 ")) << stopping.toStdString();
            EXPECT_TRUE(stopping.contains("cut=true")) << stopping.toStdString();
        }
        restartFirst();
    }
}

TEST_F(ExportFailoverTest, BothServersLostLeaveTheEarlierFileAsItWas)
{
    const QString out = path(QStringLiteral("anterior.csv"));
    const QByteArray earlier = "el archivo de la corrida anterior\n";
    ASSERT_TRUE(exporttest::writeFileBytes(out, earlier));
    const std::unique_ptr<QProcess> program = start(both(), out);
    ASSERT_TRUE(freezeOnceWritten(*program, out, 1));
    m_first.stop(SIGKILL);
    m_second.stop(SIGKILL);
    ::kill(pid_t(program->processId()), SIGCONT);
    const ProgramResult result = exporttest::resultOf(*program);

    EXPECT_EQ(result.exitCode, 2) << result.standardError.toStdString();
    EXPECT_EQ(fileBytes(out), earlier);
    EXPECT_FALSE(QFile::exists(hiddenFileOf(out)));
    const QStringList listed = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(listed, QStringList({"anterior.csv", "anterior.csv.json"}));
    const QRegularExpression incomplete(
        QStringLiteral("^Proceso incompleto tras (\\d+) de %1 filas").arg(failoverRows));
    const auto told = incomplete.match(result.standardOutput);
    ASSERT_TRUE(told.hasMatch()) << result.standardOutput.toStdString();
    EXPECT_LT(told.captured(1).toInt(), failoverRows);
    const QJsonObject summary = summaryOf(out);
    EXPECT_FALSE(summary.value("complete").toBool(true));
    EXPECT_EQ(summary.value("rowsCounted").toInt(), failoverRows);
    EXPECT_EQ(summary.value("exitStatus").toInt(), 2);
    EXPECT_FALSE(summary.value("incompleteReason").toString().isEmpty());
}

// The servers find their connections ended by the restart; the runs after
// it, through each server alone, succeed with the undisturbed file.
TEST_F(ExportFailoverTest, ARunAfterTheDatabaseRestartedUnderTheServersSucceeds)
{
    const QByteArray undisturbed = undisturbedFile();
    ASSERT_EQ(run(m_first.computerName(), path(QStringLiteral("antes.csv"))).exitCode, 0);

    PgCluster::instance().shutDown();
    PgCluster::instance().startUp();

    for (const ServerProcess *server : {&m_first, &m_second}) {
        SCOPED_TRACE(server->computerName().toStdString());
        const QString out = path(QStringLiteral("tras_reinicio_%1.csv").arg(server->port()));
        const ProgramResult result = run(server->computerName(), out);
        EXPECT_EQ(result.exitCode, 0)
            << result.standardError.toStdString() << result.standardOutput.toStdString();
        EXPECT_TRUE(fileBytes(out) == undisturbed);
    }
}

} // namespace
