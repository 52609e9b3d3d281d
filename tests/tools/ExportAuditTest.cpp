// The run records as lurien-export reads them, against the real server: a
// date exported before is refused unless --again (a dry run goes on, and a
// stopped run exported nothing); history lists the runs with what repeats
// what; verify proves a file by its SHA-256, for the user's companies only.
#include "ExportFixture.h"

#include "ExportRunner.h"
#include "TestDatabases.h"

#include "framework/IProgresoProceso.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace exporttest
{

namespace
{

// A progress that stops the run before its second row.
class StopAtSecondRow : public IProgresoProceso
{
public:
    // Only a reference is kept: the tally belongs to the run, which hands it to the factory given
    // to runExport, so it must outlive this object.
    explicit StopAtSecondRow(exportcli::ProgressTally &tally) : m_tally(tally) {}
    void Iniciar(int pInTotal) override { m_tally.total = pInTotal; }
    void Item(int pInItem, const QString &) override { m_current = pInItem; }
    void ItemTerminado() override { m_tally.done = m_current; }
    void Error(const QString &) override {}
    void Mensaje(const QString &) override {}
    void Finalizar() override {}
    // m_current is 0 until Item first reports a row, so the run may begin; once Item has given 1
    // or more the answer is false. The refusal is also noted in the tally, which the test then
    // reads as the outcome's progress.stopped.
    bool Continuar() override
    {
        m_tally.stopped = m_current >= 1;
        return !m_tally.stopped;
    }

private:
    exportcli::ProgressTally &m_tally;
    int m_current = 0;
};

class ExportAuditTest : public ExportTest
{
protected:
    // The run's options without --again.
    exportcli::ExportOptions once(const QDate &date, const QString &out)
    {
        // The flag is cleared whatever demoOptions gives, so the refusal of a date already
        // exported is in force; a test that wants the repeat adds --again to the arguments itself.
        exportcli::ExportOptions options = demoOptions(server(), date, out);
        options.again = false;
        return options;
    }
    // Runs a command that only reads the records, logging in as DEMOC unless told otherwise; the
    // password goes through standard input, as --password-stdin asks.
    ProgramResult look(const QStringList &command, const QString &user = QStringLiteral("DEMOC"),
                       const QString &password = testserver::demoPassword)
    {
        return runProgram(command + QStringList{"--server", server().computerName(), "--user", user,
                                                "--password-stdin"},
                          password);
    }
    QJsonArray historyRuns(const QDate &date)
    {
        const ProgramResult result =
            look({"history", "--company", "1", "--date", date.toString(Qt::ISODate), "--json"});
        // EXPECT because ASSERT cannot be used in a function that returns a value. Output that is
        // not JSON ends as an empty array, so callers assert the size before they look at a run.
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        return QJsonDocument::fromJson(result.standardOutput.toUtf8())
            .object()
            .value("runs")
            .toArray();
    }
};

TEST_P(ExportAuditTest, ADateExportedBeforeIsRefusedUnlessAgain)
{
    const QString first = outPath("primera.csv");
    ASSERT_EQ(runProgram(programArguments(once(cleanRowsDate, first))).exitCode, 0);

    // The same path serves the refused run, the dry run and the repeated one, so each check that
    // the file does not exist also shows that the run before it left nothing there.
    const QString second = outPath("segunda.csv");
    const ProgramResult refused = runProgram(programArguments(once(cleanRowsDate, second)));
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.standardError.startsWith("La fecha 01/04/2001 ya se exportó el "))
        << refused.standardError.toStdString();
    // The refusal must name who exported the date, to which file and with how many lines. The
    // expected text ends at the debit's label, so the amount itself is not fixed here.
    EXPECT_TRUE(
        refused.standardError.contains(" por DEMOC (archivo " + first + ", 3 líneas, débito "))
        << refused.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(second));

    QStringList dryArguments = programArguments(once(cleanRowsDate, second));
    dryArguments << "--dry-run";
    EXPECT_EQ(runProgram(dryArguments).exitCode, 0);
    EXPECT_FALSE(QFile::exists(second));

    QStringList again = programArguments(once(cleanRowsDate, second));
    again << "--again";
    const ProgramResult repeated = runProgram(again);
    EXPECT_EQ(repeated.exitCode, 0) << repeated.standardError.toStdString();
    EXPECT_EQ(fileBytes(second), fileBytes(first));

    // The history: two complete runs, the second repeating the first; the
    // dry run left no record.
    const QJsonArray runs = historyRuns(cleanRowsDate);
    // The program ran four times and two runs are on record: besides the dry run, the refused one
    // left none either.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0)["state"], "complete");
    EXPECT_TRUE(runs.at(0)["repeats"].isNull());
    // A repeat points to the earlier run by its record number, not by its place in the list; runs
    // come oldest first.
    EXPECT_EQ(runs.at(1)["repeats"], runs.at(0)["number"]);
    EXPECT_EQ(runs.at(1)["user"], "DEMOC");
    EXPECT_EQ(runs.at(1)["reportedByClient"]["file"], second);
    EXPECT_EQ(runs.at(1)["reportedByClient"]["lines"], 3);

    // The table says which figures are the client's word.
    const ProgramResult table = look({"history", "--company", "1", "--date", "2001-04-01"});
    // The heading and one line for each of the two runs; skipping empty parts drops what follows
    // the last line break.
    const QStringList lines = table.standardOutput.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << table.standardOutput.toStdString();
    EXPECT_TRUE(lines.at(0).contains("SHA-256 (cliente)"));
    EXPECT_TRUE(lines.at(0).contains("Débito (cliente)"));
    EXPECT_TRUE(
        lines.at(2).endsWith(QStringLiteral("repite %1").arg(runs.at(0)["number"].toInt())));
}

TEST_P(ExportAuditTest, AStoppedRunExportedNothingAndItsFileProvesNoExport)
{
    const QString stoppedFile = outPath("detenida.csv");
    // Called within the test process, not through the program, because the progress that stops the
    // run can only be handed over as a factory in code.
    const exportcli::ExportOutcome stopped = exportcli::runExport(
        once(cleanRowsDate, stoppedFile), testserver::demoPassword,
        [](exportcli::ProgressTally &tally) { return std::make_unique<StopAtSecondRow>(tally); });
    ASSERT_TRUE(stopped.progress.stopped);
    ASSERT_EQ(fileLines(stoppedFile).size(), 1);

    const QString complete = outPath("completa.csv");
    const ProgramResult run = runProgram(programArguments(once(cleanRowsDate, complete)));
    // This run carries no --again, so its success shows that a stopped run does not count as an
    // earlier export of the date; for the same reason its "repeats" is null below.
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonArray runs = historyRuns(cleanRowsDate);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0)["state"], "stopped");
    EXPECT_TRUE(runs.at(1)["repeats"].isNull());

    // The exported file is proved; the stopped run's partial file and a copy
    // of the exported one with one byte changed are not.
    const ProgramResult proved = look({"verify", complete});
    EXPECT_EQ(proved.exitCode, 0) << proved.standardError.toStdString();
    EXPECT_TRUE(proved.standardOutput.contains("(completa): la exportó DEMOC el "))
        << proved.standardOutput.toStdString();
    EXPECT_TRUE(
        proved.standardOutput.contains("fecha 2001-04-01; archivo " + complete + ", 3 líneas"));

    // The partial file is still recognised, since the answer names the stopped run, but the exit
    // status is 1: being on record is not enough, the run must be complete.
    const ProgramResult partial = look({"verify", stoppedFile, "--company", "1"});
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_TRUE(partial.standardOutput.contains("(detenida)"))
        << partial.standardOutput.toStdString();

    QByteArray bytes = fileBytes(complete);
    // The middle byte becomes 'x', or 'y' if it was 'x' already. Writing 'x' regardless could
    // leave the file as it was, and verify would then rightly prove it. The length stays the same,
    // so only the content differs.
    bytes[bytes.size() / 2] = bytes.at(bytes.size() / 2) == 'x' ? 'y' : 'x';
    const QString changed = outPath("cambiada.csv");
    ASSERT_TRUE(writeFileBytes(changed, bytes));
    const ProgramResult forged = look({"verify", changed});
    EXPECT_EQ(forged.exitCode, 1);
    EXPECT_TRUE(forged.standardOutput.contains("No coincide con ninguna exportación registrada"));
}

TEST_P(ExportAuditTest, AUserOfAnotherCompanyCannotReadTheRuns)
{
    // DEMOC exports company 2's rows; a user of company 1 alone may run the
    // program but reads nothing of company 2.
    exportcli::ExportOptions options = once(sameCodeDate, outPath());
    options.company = 2;
    ASSERT_EQ(runProgram(programArguments(options)).exitCode, 0);
    ASSERT_EQ(server()
                  .run({"user", "add", "UNAEMP", "--name", "UNA EMPRESA", "--company", "1",
                        "--type", "C", "--rights", "SS", "--password-stdin"},
                       "clave-una\n")
                  .exitCode,
              0);

    // DEMOC's success comes first as the control: the file is on record, so the failure that
    // follows can only come from what the other user may read.
    EXPECT_EQ(look({"verify", options.outPath}).exitCode, 0);
    const ProgramResult unseen = look({"verify", options.outPath}, "UNAEMP", "clave-una");
    // The answer is the one given for a file that was never exported, status 1 and "No coincide",
    // so it does not tell this user that company 2 has such a run. Asking for that company's
    // history by number is refused outright with status 2, and nothing is printed.
    EXPECT_EQ(unseen.exitCode, 1) << unseen.standardError.toStdString();
    EXPECT_TRUE(unseen.standardOutput.contains("No coincide"));
    const ProgramResult refused = look({"history", "--company", "2"}, "UNAEMP", "clave-una");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.standardOutput.isEmpty());
}

// Every test above runs once on each engine, and engineName puts the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ExportAuditTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace

} // namespace exporttest
