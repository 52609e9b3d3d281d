// The export run in-process against the real server, where the test plays
// the progress the run reports to and reads what the form was told.
#include "ExportFixture.h"

#include "ExportRunner.h"
#include "TestDatabases.h"

#include "framework/IProgresoProceso.h"

#include <QFile>

namespace exporttest
{

namespace
{

// A progress that records what the run reports and asks it to stop when it
// is about to start item `stopBefore` (0: never).
class RecordingProgress : public IProgresoProceso
{
public:
    // Keeps references, so the tally and the call list must outlive this object. The tally comes
    // from runExport for each run, the list from the test fixture.
    RecordingProgress(exportcli::ProgressTally &tally, int stopBefore, QStringList &calls)
        : m_tally(tally), m_stopBefore(stopBefore), m_calls(calls)
    {
    }
    void Iniciar(int pInTotal) override
    {
        m_tally.total = pInTotal;
        m_calls << QStringLiteral("Iniciar %1").arg(pInTotal);
    }
    // Remembers the row as current but leaves `done` alone; that moves in ItemTerminado, so a row
    // that was begun and not ended is not counted.
    void Item(int pInItem, const QString &pStTexto) override
    {
        m_current = pInItem;
        m_calls << QStringLiteral("Item %1 [%2]").arg(pInItem).arg(pStTexto);
    }
    void ItemTerminado() override { m_tally.done = m_current; }
    void Error(const QString &pStError) override { m_calls << "Error " + pStError; }
    void Mensaje(const QString &pStMensaje) override { m_calls << "Mensaje " + pStMensaje; }
    void Finalizar() override { m_calls << QStringLiteral("Finalizar"); }
    bool Continuar() override
    {
        // The next row would be m_current + 1. With stopBefore 2, the call after row 1 sees 2 >= 2
        // and stops, so row 2 is never announced; with stopBefore 1 the first call already stops,
        // as m_current is still 0.
        if (m_stopBefore > 0 && m_current + 1 >= m_stopBefore)
            m_tally.stopped = true;
        // Answers from the shared tally, so a stop stays in force on later calls.
        return !m_tally.stopped;
    }

private:
    exportcli::ProgressTally &m_tally;
    int m_stopBefore;
    int m_current = 0;
    QStringList &m_calls;
};

class ExportRunTest : public ExportTest
{
protected:
    // Runs the export in this process. The factory receives the run's own tally and ties it to
    // m_calls, which therefore stays empty when the run never asks for a progress.
    exportcli::ExportOutcome run(const exportcli::ExportOptions &options, int stopBefore = 0)
    {
        return exportcli::runExport(
            options, testserver::demoPassword, [this, stopBefore](exportcli::ProgressTally &tally) {
                return std::make_unique<RecordingProgress>(tally, stopBefore, m_calls);
            });
    }
    // Grows over all the runs of one test: clear it before a further run whose calls are to be
    // read.
    QStringList m_calls;
};

TEST_P(ExportRunTest, StopRequestedAtTheSecondRowKeepsTheFirstLine)
{
    const exportcli::ExportOutcome outcome =
        run(demoOptions(server(), cleanRowsDate, outPath()), 2);

    const QStringList lines = fileLines(outPath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains("limpia uno"));
    // Iniciar announces all three rows although one gets written. The comparison is exact, so the
    // three blanks after the 1 count, and no "Item 2" may appear.
    EXPECT_EQ(m_calls, (QStringList{"Iniciar 3", "Mensaje Procesando, por favor espere",
                                    "Item 1 [1   ]", "Finalizar"}));
    // The final message depends on the errors only; the runner still says
    // that not every row was written.
    EXPECT_EQ(outcome.finalMessage, "Proceso terminado exitosamente");
    EXPECT_TRUE(outcome.progress.stopped);
    EXPECT_EQ(outcome.progress.done, 1);
    EXPECT_EQ(outcome.status, exportcli::ExitWithErrors);
    EXPECT_EQ(outcome.lines, 1);
}

TEST_P(ExportRunTest, StopAmidLaterPacketsKeepsExactlyTheRowsBefore)
{
    // The rows come in several packets of the stream; each taken as the
    // server sent it, so the stop falls in a packet after the first.
    const exportcli::ExportOutcome whole =
        run(demoOptions(server(), manyPacketsDate, outPath("whole.csv")));
    const QStringList wholeLines = fileLines(outPath("whole.csv"));
    const int stopAt = manyPacketsRows - 700;
    const int failed = (stopAt - 1) / 7;
    qputenv("LURIEN_EXPORT_AHEAD_KIB", "1");
    const exportcli::ExportOutcome stopped =
        run(demoOptions(server(), manyPacketsDate, outPath("stopped.csv")), stopAt);
    qunsetenv("LURIEN_EXPORT_AHEAD_KIB");

    EXPECT_TRUE(stopped.progress.stopped);
    EXPECT_EQ(stopped.progress.done, stopAt - 1);
    EXPECT_EQ(fileLines(outPath("stopped.csv")), wholeLines.mid(0, stopAt - 1 - failed));
    EXPECT_EQ(stopped.lines, stopAt - 1 - failed);
    EXPECT_EQ(stopped.errors.toStringList(), whole.errors.toStringList().mid(0, failed));
    EXPECT_EQ(stopped.totals.FilasLeidas(), stopAt - 1);
    EXPECT_EQ(stopped.totals.LineasEscritas(), stopAt - 1 - failed);
}

TEST_P(ExportRunTest, EveryRunEndsWithTheRecordCounterAtZero)
{
    struct Case {
        const char *what;
        QDate date;
        QString file;
        bool errors;
        int lines;
    };
    const QList<Case> cases{
        {"clean rows", cleanRowsDate, "clean.csv", false, 3},
        {"a row error", mixedRowsDate, "mixed.csv", true, 2},
        {"file not created", cleanRowsDate, "missing/x.csv", true, 0},
    };
    for (const Case &c : cases) {
        m_calls.clear();
        const exportcli::ExportOutcome outcome =
            run(demoOptions(server(), c.date, outPath(c.file)));
        EXPECT_EQ(outcome.caption, "Nro. Reg(0)") << c.what;
        EXPECT_EQ(outcome.errorsEnabled, c.errors) << c.what;
        const QString expected =
            c.errors ? "Proceso terminado con errores" : "Proceso terminado exitosamente";
        // A run that wrote no file says so, and why, after the final message.
        EXPECT_EQ(outcome.finalMessage.section(u'\n', 0, 0), expected) << c.what;
        EXPECT_EQ(outcome.finalMessage.contains("No se escribió ningún archivo: "), c.lines == 0)
            << c.what;
        EXPECT_EQ(outcome.errors.size(), c.errors ? 1 : 0) << c.what;
        EXPECT_EQ(outcome.lines, c.lines) << c.what;
        // No window was made for a file that could not be created.
        EXPECT_EQ(m_calls.isEmpty(), c.lines == 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportRunTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace

} // namespace exporttest
