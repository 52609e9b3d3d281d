// Every output of lurien-export is checked: the JSON summary that cannot be
// written fails the run with its message said once; it never replaces the
// export file nor a device or a pipe it names; the separator that the
// amounts carry is warned of before the run.
#include "ExportFixture.h"

#include "TestDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <thread>

namespace exporttest
{

namespace
{

// Runs the export program as a scheduler would and judges it by exit code, standard error and what
// is left on disk. The summary tests go through runWithSummary, which adds --summary-json to the
// arguments of an ordinary run, while the separator test builds its own command line. Exit code 1
// stands for a summary that could not be written after the export was done, 2 for a command line
// refused while the old export is still untouched.
class ExportSummaryOutputTest : public ExportTest
{
protected:
    ProgramResult runWithSummary(const QString &out, const QString &summary,
                                 const QStringList &extra = {})
    {
        return runProgram(programArguments(demoOptions(server(), cleanRowsDate, out)) +
                          QStringList{"--summary-json", summary} + extra);
    }
};

// lstat does not follow symbolic links, so a link to a device gives false, as does a path that
// does not exist. One test uses this both to skip its device case and to notice a device replaced
// by a file.
bool isCharacterDevice(const char *path)
{
    struct stat status;
    return ::lstat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

TEST_P(ExportSummaryOutputTest, ASummaryThatCannotBeWrittenFailsTheRunSaidOnce)
{
    struct Case {
        QString summary;
        const char *reason;
    };
    // The reasons are fragments of the system's error texts in Spanish, so the cases depend on the
    // program reporting in that language.
    QList<Case> cases{{outPath(QStringLiteral("missing/resumen.json")), "No existe"}};
    // /dev/full can be opened but refuses every write for lack of space, so this case fails later
    // than the missing directory, which already fails on opening.
    if (isCharacterDevice("/dev/full"))
        cases.append({QStringLiteral("/dev/full"), "No queda espacio"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        const QString out = outPath();
        const ProgramResult result = runWithSummary(out, c.summary);

        EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
        // An exact count, since a plain contains would also accept the message said twice.
        EXPECT_EQ(result.standardError.count(QStringLiteral("No se pudo escribir el resumen")), 1)
            << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(c.summary));
        EXPECT_TRUE(result.standardError.contains(QString::fromUtf8(c.reason)))
            << result.standardError.toStdString();
        EXPECT_EQ(fileLines(out).size(), 3) << "the export itself is in place";
        if (c.summary.startsWith(u"/dev/")) {
            EXPECT_TRUE(isCharacterDevice("/dev/full")) << "the device is still a device";
        }
    }
}

TEST_P(ExportSummaryOutputTest, ASummaryNamingAPipeIsWrittenIntoIt)
{
    const QString fifo = outPath(QStringLiteral("resumen.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a pipe for reading waits until a writer opens it, so the reader needs its own thread
    // while this one runs the program. readAll ends when the writing side is closed.
    std::thread reader([&] {
        QFile pipe(fifo);
        if (pipe.open(QIODevice::ReadOnly))
            received = pipe.readAll();
    });
    const ProgramResult result = runWithSummary(outPath(), fifo);
    // `received` is filled by the other thread and may be read only after this join.
    reader.join();

    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    QJsonParseError error;
    const QJsonObject summary = QJsonDocument::fromJson(received, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << received.toStdString();
    EXPECT_EQ(summary.value("totals").toObject().value("linesWritten").toInt(), 3);
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "still the pipe, not a file moved over it";
    EXPECT_FALSE(QFile::exists(hiddenFileOf(fifo)));
}

TEST_P(ExportSummaryOutputTest, ASummaryOverTheExportFileIsRefusedBeforeTheRun)
{
    const QString out = outPath();
    const QByteArray previous = "the previous export\r\n";
    ASSERT_TRUE(writeFileBytes(out, previous));
    const QString link = outPath(QStringLiteral("enlace.json"));
    ASSERT_TRUE(QFile::link(out, link));
    // The link has another path but leads to the same file, so comparing the two paths as text
    // would not be enough to refuse it.
    for (const QString &summary : {out, link}) {
        SCOPED_TRACE(summary.toStdString());
        const ProgramResult result = runWithSummary(out, summary);

        EXPECT_EQ(result.exitCode, 2) << result.standardOutput.toStdString();
        EXPECT_TRUE(
            result.standardError.contains("--summary-json no puede ser el archivo de --out"))
            << result.standardError.toStdString();
        EXPECT_EQ(fileBytes(out), previous);
        // A summary moved over the link would replace the link itself and leave the bytes of its
        // target as they were, so the check above would miss it.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

TEST_P(ExportSummaryOutputTest, ThePointSeparatorUnderAPointDecimalIsWarnedOfAndChangesNothing)
{
    const QString out = outPath();
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), cleanRowsDate, out)) +
                   QStringList{"--separator", "."});

    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.startsWith(
        QStringLiteral("Aviso: El separador \".\" es también el separador decimal")))
        << result.standardError.toStdString();
    const QStringList lines = fileLines(out);
    ASSERT_EQ(lines.size(), 3);
    // Each of the first three fields, six blanks, 1850 and CO, is followed by the point: the
    // separator is used as asked despite the warning.
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("      .1850.CO.")));

    // The control run: the same rows without --separator must give no warning.
    const ProgramResult comma =
        runProgram(programArguments(demoOptions(server(), cleanRowsDate, outPath("coma.csv"))));
    EXPECT_FALSE(comma.standardError.contains("Aviso")) << comma.standardError.toStdString();
}

// The outputs do not depend on the engine; one is enough.
INSTANTIATE_TEST_SUITE_P(Engines, ExportSummaryOutputTest,
                         ::testing::Values(suitedb::Dialect::Sqlite), testsupport::engineName);

} // namespace

} // namespace exporttest
