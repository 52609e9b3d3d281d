// lurien-export facing a hostile server: the movement's fetch answered with
// a frame of 255 MiB, a header of 20 million columns, a 1.5 GB header line,
// or one byte a second (tests/tools/hostile_server.py, in front of the real
// server that answers everything else). Each time the program stays under a
// stated resident size, ends with exit status 2 within a bounded time, and
// the earlier file is kept with no hidden file beside it.
#include "ExportFixture.h"
#include "RssWatch.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace
{

using exporttest::fileBytes;
using exporttest::hiddenFileOf;
using exporttest::ProgramResult;

// The program's resident size through every case: its own start-up and a
// few rows take well under this; any of the answers held would take GiB.
constexpr long maxResidentMib = 300;
// A read waits this long; a whole request ends after the deadline.
const QHash<QString, QString> programEnvironment{{"LURIEN_RPC_TIMEOUT", "3"},
                                                 {"LURIEN_RPC_FETCH_DEADLINE", "5"}};
// The drip-feed is given up at the deadline, plus one read time-out at most,
// for each of the fetch's tries.
constexpr qint64 maxRunMs = 45000;

class HostileServer
{
public:
    HostileServer(const QString &upstream, const QString &hostileCase)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), {QStringLiteral(LURIEN_HOSTILE_SERVER_PY),
                                                    "--upstream", upstream, "--case", hostileCase});
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~HostileServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString computerName() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    bool listening() const { return m_port > 0; }

private:
    QProcess m_process;
    int m_port = 0;
};

TEST(ExportHostileServerTest, TheProgramStaysBoundedExitsTwoAndKeepsTheEarlierFile)
{
    testserver::ServerProcess &upstream = exporttest::exportServer(suitedb::Dialect::Sqlite);
    const QString folder = testdb::scratchDir() + QStringLiteral("/ExportHostileServerTest");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray earlier = "el archivo de la corrida anterior\n";

    struct Case {
        const char *hostileCase;
        const char *told; // in the program's message
    };
    const QList<Case> cases{
        {"frame", "trama demasiado grande"},
        {"columns", "demasiadas columnas"},
        {"head", "la cabecera de la respuesta excede el tamaño admitido"},
        {"drip", "la respuesta no terminó en el plazo de 5 s"},
    };
    for (const auto &[hostileCase, told] : cases) {
        SCOPED_TRACE(hostileCase);
        const HostileServer hostile(upstream.computerName(), QString::fromLatin1(hostileCase));
        ASSERT_TRUE(hostile.listening());
        const QString out = folder + QStringLiteral("/%1.csv").arg(QLatin1String(hostileCase));
        ASSERT_TRUE(exporttest::writeFileBytes(out, earlier));
        exportcli::ExportOptions options =
            exporttest::demoOptions(upstream, exporttest::cleanRowsDate, out);
        options.server = hostile.computerName();

        QElapsedTimer took;
        took.start();
        const std::unique_ptr<QProcess> program =
            exporttest::startProgram(exporttest::programArguments(options) << "--quiet",
                                     testserver::demoPassword, programEnvironment);
        long grownMib = 0;
        ProgramResult result;
        {
            const testserver::RssWatch watch(program->processId());
            result = exporttest::resultOf(*program);
            grownMib = watch.grownMib();
        }

        EXPECT_EQ(result.exitCode, 2)
            << result.standardOutput.toStdString() << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QString::fromUtf8(told)))
            << result.standardError.toStdString();
        EXPECT_LT(grownMib, maxResidentMib);
        EXPECT_LT(took.elapsed(), maxRunMs);
        EXPECT_EQ(fileBytes(out), earlier);
        EXPECT_FALSE(QFile::exists(hiddenFileOf(out)));
    }
}

} // namespace
