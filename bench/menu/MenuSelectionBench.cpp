// The export form's selection of a process date's movement into its grid:
// logged in as the menu logs in, the form opened in the menu's frame, the
// date typed and "Selección" pressed; the time until the record counter
// shows the rows, and the client's peak memory. The server is a running
// lurien-appserver (bench/menu/run.sh prepares one):
//
//   LURIEN_BENCH_SERVER=127.0.0.1:PORT LURIEN_BENCH_DATE=2000-01-03
//   LURIEN_BENCH_PASSWORD=... menu_selection_bench
// (one command line).

#include "BenchMenu.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace
{

void FormSelection(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("LURIEN_BENCH_SERVER");
    const QDate date =
        QDate::fromString(qEnvironmentVariable("LURIEN_BENCH_DATE", "2000-01-03"), Qt::ISODate);
    if (server.isEmpty()) {
        state.SkipWithError("LURIEN_BENCH_SERVER is not set");
        return;
    }
    ui::MessageScript script;
    const auto menu = bench::loggedInMenu(server);
    host::MenuWindow &window = *menu;
    QWidget *form = window.openProgram()->programWindow();
    auto *dateEdit = form->findChild<QLineEdit *>(QStringLiteral("EdtFecProc"));
    auto *counter = form->findChild<QGroupBox *>(QStringLiteral("GrbDatos"));
    auto *selection = form->findChild<QAbstractButton *>(QStringLiteral("ZSDBQbe1"));
    const double rssBefore = bench::peakResidentMiB();

    for (auto _ : state) {
        dateEdit->setText(rtl::dateToStr(rtl::DateTime::fromQDate(date)));
        // The selection dialog accepted as it comes (no criterion).
        script.answerModal([](QDialog &dialog) {
            QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::Key_Return);
            return dialog.result();
        });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(selection, Qt::LeftButton);
        QApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    const QString caption = counter->title();
    state.SetLabel(caption.toStdString());
    const qsizetype open = caption.indexOf(u'('), close = caption.indexOf(u')');
    state.counters["rows"] = caption.mid(open + 1, close - open - 1).toDouble();
    state.counters["peak_rss_MiB"] = bench::peakResidentMiB();
    state.counters["peak_rss_growth_MiB"] = bench::peakResidentMiB() - rssBefore;
    window.close();
}

BENCHMARK(FormSelection)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
