// The export form's run of a process date's movement, as a user works it in
// the menu: logged in as the menu logs in, the program opened in the menu's
// frame, the date typed, "Selección" pressed (the selection dialog accepted
// without criterion), the path typed and "Aceptar" pressed, the confirmation
// answered with Yes. The time is from the press of "Aceptar" to the final
// message; beside it the selection's time, the process's peak memory before
// and after the run and the paints the progress window received. The server is a
// running lurien-appserver (bench/form/run.sh prepares one):
//
//   LURIEN_BENCH_SERVER=127.0.0.1:PORT LURIEN_BENCH_DATE=2000-01-03
//   LURIEN_BENCH_PASSWORD=... LURIEN_BENCH_OUT=/tmp/forma.txt form_run_bench
// (one command line). The program uses the platform Qt chooses (an X display
// when there is one), offscreen without any.

#include "BenchMenu.h"
#include "ModuleFrame.h"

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

// Counts the paint events of the progress window and its controls.
class ProgressPaints : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window->objectName() == u"FrmInfoP50")
                ++count;
        }
        return false;
    }
};

// A control as a user reaches it: shown and enabled, else the run cannot go on.
template <typename Widget> Widget *reach(QWidget &form, const char *name)
{
    auto *widget = form.findChild<Widget *>(QString::fromLatin1(name));
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return nullptr;
    return widget;
}

// Replaces an edit's text by keys: select all, delete, type.
void type(QLineEdit &edit, const QString &text)
{
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

void click(QAbstractButton &button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
    QApplication::processEvents();
}

void FormRun(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("LURIEN_BENCH_SERVER");
    const QString out = qEnvironmentVariable("LURIEN_BENCH_OUT");
    const QDate date =
        QDate::fromString(qEnvironmentVariable("LURIEN_BENCH_DATE", "2000-01-03"), Qt::ISODate);
    if (server.isEmpty() || out.isEmpty()) {
        state.SkipWithError("LURIEN_BENCH_SERVER and LURIEN_BENCH_OUT must be set");
        return;
    }
    ui::MessageScript script;
    const auto menu = bench::loggedInMenu(server);
    host::MenuWindow &window = *menu;
    window.activateWindow();
    (void)QTest::qWaitForWindowExposed(&window);
    auto *open = window.findChild<QPushButton *>(QStringLiteral("BtnAbrir"));
    if (!open || !open->isEnabled()) {
        state.SkipWithError("the menu offers no program to open");
        return;
    }
    click(*open);
    QWidget *form = window.programFrame() ? window.programFrame()->programWindow() : nullptr;
    if (!form) {
        state.SkipWithError("the export form did not open");
        return;
    }

    for (auto _ : state) {
        auto *dateEdit = reach<QLineEdit>(*form, "EdtFecProc");
        auto *selection = reach<QAbstractButton>(*form, "ZSDBQbe1");
        auto *path = reach<QLineEdit>(*form, "EdtPath");
        auto *accept = reach<QPushButton>(*form, "BitBtnAcepta");
        if (!dateEdit || !selection || !path || !accept) {
            state.SkipWithError("a control of the form cannot be reached");
            return;
        }
        type(*dateEdit, rtl::dateToStr(rtl::DateTime::fromQDate(date)));
        script.answerModal([](QDialog &dialog) {
            // Enter in the dialog's text box accepts, as its "Aceptar" does.
            QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::Key_Return);
            return dialog.result();
        });
        QElapsedTimer clock;
        clock.start();
        click(*selection);
        state.counters["selection_s"] = double(clock.nsecsElapsed()) / 1e9;
        const QString selected = form->findChild<QGroupBox *>(QStringLiteral("GrbDatos"))->title();
        const qsizetype from = selected.indexOf(u'('), to = selected.indexOf(u')');
        state.counters["rows"] = selected.mid(from + 1, to - from - 1).toDouble();
        state.counters["peak_before_run_MiB"] = bench::peakResidentMiB();

        type(*path, out);
        script.answer(ui::MessageButton::Yes);
        ProgressPaints paints;
        qApp->installEventFilter(&paints);
        clock.start();
        // The run goes on inside the click: the final message is its last step.
        QTest::mouseClick(accept, Qt::LeftButton);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        qApp->removeEventFilter(&paints);
        state.counters["progress_paints"] = paints.count;
        const QString final =
            script.messages().isEmpty() ? QString() : script.messages().last().text;
        state.SetLabel(final.toStdString());
    }
    state.counters["peak_MiB"] = bench::peakResidentMiB();
    window.close();
}

BENCHMARK(FormRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
