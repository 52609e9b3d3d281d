// lurien-export's file when things go wrong as they do for users: the disk
// fills, the program is killed or told to stop halfway. The real program
// against the real server, on real file systems.
#include "ExportFixture.h"

#include "SmallFileSystem.h"
#include "TestDatabases.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <csignal>

namespace exporttest
{

namespace
{

// Stops the program (SIGSTOP) as soon as its hidden file beside `out` has
// grown, without a fixed delay: the run is then halfway, and stays there
// until it is sent SIGCONT or killed. Fails when the program ends first.
::testing::AssertionResult frozenHalfway(QProcess &program, const QString &out)
{
    // Needs a run whose file is still being written: the frozen state depends on the long date
    // having far more rows than the first write to disk holds.
    const QString hidden = hiddenFileOf(out);
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // The one-millisecond wait is also the polling interval, and it lets QProcess notice the
        // end of the program, since no event loop runs here.
        if (program.waitForFinished(1))
            return ::testing::AssertionFailure() << "the run ended before its file grew: "
                                                 << resultOf(program).standardOutput.toStdString();
        // A new QFileInfo on each pass asks the disk again; a kept one could answer with a cached
        // size. Size above zero means that data has reached the file, not merely that it was
        // created.
        if (QFileInfo(hidden).size() > 0) {
            ::kill(pid_t(program.processId()), SIGSTOP);
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "the file did not grow within a minute";
}

// "Líneas escritas: N" of the summary; -1 when it is missing.
int linesReported(const QString &summary)
{
    // For "Líneas escritas: 120" the space-separated sections are "Líneas", "escritas:" and "120",
    // so the text from section 2 on is the number.
    for (const QString &line : summary.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Líneas escritas: ")))
            return line.section(u' ', 2).toInt();
    }
    return -1;
}

// The lines of a long-run file are its rows in order.
void expectRowsInOrder(const QStringList &lines)
{
    // Index 0 must hold "larga 1". The space after the number keeps row 1 from matching "larga
    // 10". A mismatch leaves this helper at once, but the calling test goes on.
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].contains(QStringLiteral(",larga %1 ").arg(i + 1)))
            << "line " << i << ": " << lines[i].toStdString();
}

class ExportFileTest : public ExportTest
{
protected:
    // How the runs the server recorded for `file` ended, oldest first.
    QStringList recordedStates(const QString &file)
    {
        QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
        QStringList states;
        {
            // The inner block destroys the query before the connection it uses is closed.
            QSqlQuery query(db);
            query.prepare("SELECT EST_CORR FROM SV_EXPOR WHERE NOM_ARCH = ? ORDER BY RMT_EXPO");
            query.addBindValue(file);
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // cannot stand in a function that returns a list.
            EXPECT_TRUE(query.exec());
            while (query.next())
                states << query.value(0).toString();
        }
        testdb::close(db);
        return states;
    }
    QStringList arguments(const QDate &date, const QString &out)
    {
        return programArguments(demoOptions(server(), date, out));
    }
    // A run of the long date into `out`.
    std::unique_ptr<QProcess> startLongRun(const QString &out)
    {
        // The caller owns the process. If an assertion ends the test early, destroying the
        // QProcess kills the program, even one still frozen.
        return startProgram(arguments(longRunDate, out));
    }
};

TEST_P(ExportFileTest, FullDiskEndsTheRunWithItsErrorAndTheLinesTheFileHolds)
{
    // 262144 bytes for 20000 rows is about 13 bytes a row, less than ",larga 10000 " and its line
    // end take, so the disk fills before the rows run out.
    SmallFileSystem small(256 * 1024);
    QStringList targets;
    if (small.mounted())
        targets << small.filePath(QStringLiteral("export.csv"));
    // Linux's /dev/full refuses each write for lack of space, so this case needs no mount.
    targets << QStringLiteral("/dev/full");
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        if (!QFile::exists(target) && target.startsWith(u"/dev/"))
            continue;
        const ProgramResult result = runProgram(arguments(longRunDate, target));

        EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
        const QStringList summary = result.standardOutput.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(summary.size(), 5) << result.standardOutput.toStdString();
        EXPECT_EQ(summary.at(0), "Proceso terminado con errores");
        EXPECT_EQ(summary.at(3), "Errores: 1") << "the file's error once, not one per row";
        EXPECT_EQ(summary.at(4), "  No queda espacio en el dispositivo");
        EXPECT_TRUE(result.standardOutput.contains(
            "\nNo se comprobó si la contabilización cuadra: el archivo quedó incompleto\n"))
            << result.standardOutput.toStdString();
        EXPECT_FALSE(result.standardOutput.contains("\nLa contabilización cuadra\n"));
        const int reported = linesReported(result.standardOutput);
        // The device keeps nothing, so zero lines is the right count. The loop must go on here:
        // reading /dev/full yields zero bytes without end, and the checks below read the target
        // back.
        if (target == u"/dev/full") {
            EXPECT_EQ(reported, 0);
            continue;
        }
        const QStringList lines = fileLines(target);
        EXPECT_EQ(reported, lines.size());
        EXPECT_GT(lines.size(), 0);
        EXPECT_LT(lines.size(), longRunRows);
        EXPECT_TRUE(fileBytes(target).endsWith("\r\n")) << "no line cut in the middle";
        expectRowsInOrder(lines);
        EXPECT_FALSE(QFile::exists(hiddenFileOf(target)));
        EXPECT_EQ(recordedStates(target), QStringList{"A"}) << "recorded as a file short of lines";
    }
    // Skipping comes last so that the /dev/full checks have already run; a failure among them
    // still counts as a failure.
    if (!small.mounted())
        GTEST_SKIP() << small.failure().toStdString() << " (only /dev/full was tried)";
}

TEST_P(ExportFileTest, KilledRunLeavesTheTargetAsItWasAndTheNextRunCleansUp)
{
    const QString out = outPath();
    const QByteArray previous = "the previous export\r\n";
    ASSERT_TRUE(writeFileBytes(out, previous));
    const QString hidden = hiddenFileOf(out);
    std::unique_ptr<QProcess> program = startLongRun(out);
    ASSERT_TRUE(frozenHalfway(*program, out));
    // SIGKILL takes effect on a stopped process and cannot be caught, so the program gets no
    // chance to tidy up.
    program->kill();
    EXPECT_EQ(resultOf(*program).exitCode, -1) << "killed";

    EXPECT_EQ(fileBytes(out), previous) << "nothing of the killed run under the target's name";
    EXPECT_TRUE(QFile::exists(hidden)) << "what the killed run wrote stays, hidden";

    // Same target, hence the same hidden name: this run starts with the leftover in place and must
    // still finish with all the rows.
    const ProgramResult next = runProgram(arguments(longRunDate, out));
    EXPECT_EQ(next.exitCode, 0) << next.standardOutput.toStdString();
    EXPECT_EQ(fileLines(out).size(), longRunRows);
    EXPECT_FALSE(QFile::exists(hidden));
    EXPECT_EQ(recordedStates(out), QStringList{"C"}) << "the killed run recorded nothing";
}

TEST_P(ExportFileTest, StopSignalEndsTheRunBeforeTheNextRowAndSaysSo)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        // One file per signal: recordedStates selects by file name, so a shared name would return
        // the runs of both signals.
        const QString out = outPath(QStringLiteral("stopped-%1.csv").arg(signal));
        std::unique_ptr<QProcess> program = startLongRun(out);
        ASSERT_TRUE(frozenHalfway(*program, out));
        // The signal stays pending while the program is stopped and is delivered once SIGCONT
        // resumes it. Resuming first would let the run write more rows, perhaps all of them,
        // before being told to stop.
        ASSERT_EQ(::kill(pid_t(program->processId()), signal), 0);
        ASSERT_EQ(::kill(pid_t(program->processId()), SIGCONT), 0);
        const ProgramResult result = resultOf(*program);

        EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardOutput.startsWith("Proceso detenido por solicitud tras "))
            << result.standardOutput.toStdString();
        EXPECT_FALSE(result.standardOutput.contains("exitosamente"));
        const QStringList lines = fileLines(out);
        // The count in the summary must match what is really on disk, though the run was cut
        // short.
        EXPECT_EQ(linesReported(result.standardOutput), lines.size());
        EXPECT_GT(lines.size(), 0);
        EXPECT_LT(lines.size(), longRunRows);
        expectRowsInOrder(lines);
        EXPECT_FALSE(QFile::exists(hiddenFileOf(out)));
        EXPECT_EQ(recordedStates(out), QStringList{"D"}) << "recorded as stopped";
    }
}

// The file's fate does not depend on the engine; one is enough.
INSTANTIATE_TEST_SUITE_P(Engines, ExportFileTest, ::testing::Values(suitedb::Dialect::Sqlite),
                         testsupport::engineName);

} // namespace

} // namespace exporttest
