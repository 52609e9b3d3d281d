// The progress window of long runs: item counter, timings, bar colour, stop
// and exit, details, and a picture of it mid-run for a person to look at.
#include "framework/forms/UINFOP50.h"

#include "rtl/DateTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A clock the test moves by hand.
struct ManualClock {
    // A fixed start keeps the expected figures independent of the real time.
    rtl::DateTime start = rtl::DateTime::encodeDateTime(2024, 3, 15, 8, 0, 0, 0);
    double elapsedMs = 0;
    // Date values count days, so milliseconds are divided by 24 × 60 × 60 × 1000 = 86,400,000; an
    // elapsedMs of 43,200,000 moves the clock half a day.
    rtl::DateTime now() const { return rtl::DateTime(start.value() + elapsedMs / 86400000.0); }
};

class InfoP50 : public ::testing::Test
{
protected:
    InfoP50()
    {
        // The form calls this function whenever it needs the time, so changing clock.elapsedMs is
        // enough to move it on.
        form.AsignarReloj([this] { return clock.now(); });
        // Every item on the screen: these tests read the labels item by item.
        form.AsignarIntervaloDeRefresco(0);
    }

    QString text(const char *label) const
    {
        // The name must be that of an existing label, as the pointer is used at once. StoredLayout
        // checks that the labels read this way are there.
        return form.findChild<QLabel *>(QString::fromLatin1(label))->text();
    }
    // Looks up the common base class, so callers need not know whether a name belongs to a push
    // button or a tool button.
    QAbstractButton *button(const char *name) const
    {
        return form.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    QWidget *widget(const char *name) const
    {
        return form.findChild<QWidget *>(QString::fromLatin1(name));
    }

    // Declared before the form so that it is destroyed after it: the form holds a function that
    // reads this clock.
    ManualClock clock;
    TFrmInfoP50 form;
};

TEST_F(InfoP50, StoredLayout)
{
    EXPECT_EQ(form.windowTitle(), "Información del Proceso");
    // The details test takes the panel heights off the same 181, so a new stored height has to be
    // changed in both places.
    EXPECT_EQ(form.size(), QSize(507, 181));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "fixed size";
    EXPECT_EQ(form.findChild<QGroupBox *>("GBTiempos")->title(), " Estadísticas ");
    const auto *gauge = form.findChild<QProgressBar *>("GBarraDeAvance");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->maximumHeight(), 11);
    EXPECT_EQ(button("SBVerDetalles")->text(), "&Ver Detalles");
    EXPECT_EQ(button("BDetenerProceso")->text(), "Detener Proceso");
    EXPECT_EQ(button("BSalir")->text(), "&Salir");
    for (const char *name :
         {"PSuperior", "PSuperior1", "PInferior1", "PInferior", "LNombreItemActual", "LItemActual",
          "LMensajeDelProceso", "LUltimoError", "LNumeroDeErroresProducidos", "LUltimoTiempo",
          "LTiempoTranscurrido"})
        EXPECT_NE(widget(name), nullptr) << name;
}

TEST_F(InfoP50, InicializarShowsARunningWindowWithTheCountersReset)
{
    form.Inicializar(120, true);

    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(text("LItemActual"), "0 de 120");
    EXPECT_EQ(text("LNumeroDeErroresProducidos"), "0");
    // The reset texts are fixed ones with padded zeros; a measured item time is written without
    // padding, as in "0m:2s:500ms".
    EXPECT_EQ(text("LUltimoTiempo"), "00m:00s:00ms");
    EXPECT_EQ(text("LTiempoTranscurrido"), "0h:00m:00s");
    EXPECT_EQ(text("LMensajeDelProceso"), "");
    EXPECT_FALSE(button("BSalir")->isEnabled());
    EXPECT_TRUE(button("BDetenerProceso")->isEnabled());
    EXPECT_TRUE(form.ContinuarProceso());
    EXPECT_EQ(form.ColorBarra(), QColor(0, 255, 0));
}

TEST_F(InfoP50, ItemLabelReadsNumberDeTotal)
{
    form.Inicializar(120, true);
    // Without a number, each call moves the counter on by one.
    for (int i = 0; i < 7; ++i)
        form.NombreItemActual(QStringLiteral("Registro"));
    EXPECT_EQ(text("LItemActual"), "7 de 120");

    // A number sets the counter outright, and later calls without one go on from there: the next
    // call shows 51.
    form.NombreItemActual(QStringLiteral("Registro"), 50);
    EXPECT_EQ(text("LItemActual"), "50 de 120");

    form.EmpleadoActual(1234.6, QStringLiteral("PEREZ"));
    // The employee number is rounded to a whole one, 1234.6 to 1235, and three blanks set it off
    // from the name. They stay even when the name is empty, as below.
    EXPECT_EQ(text("LNombreItemActual"), "1235   PEREZ");
    EXPECT_EQ(text("LItemActual"), "51 de 120");

    form.EmpleadoActual(3, QString(), 9);
    EXPECT_EQ(text("LNombreItemActual"), "3   ");
    EXPECT_EQ(text("LItemActual"), "9 de 120");
}

TEST_F(InfoP50, InicializarWithoutResetKeepsErrorsAndTheStopRequest)
{
    form.Inicializar(5, true);
    form.NombreItemActual(QStringLiteral("1"));
    form.UltimoError(QStringLiteral("falla"));
    button("BDetenerProceso")->click();

    // Without a reset, only the item counter and the total start afresh; the error count and the
    // stop request from the earlier run carry over.
    form.Inicializar(8, false);

    EXPECT_EQ(text("LItemActual"), "0 de 8");
    EXPECT_EQ(form.NumeroDeErroresProducidos(), 1);
    EXPECT_FALSE(form.ContinuarProceso());
}

struct TimingCase {
    double itemStartMs;
    double itemEndMs;
    const char *lastTime;
    const char *elapsed;
};

// The run's start is taken at the first item after Inicializar (at 1000 ms);
// every item has its own start.
TEST_F(InfoP50, TimingsOfTheLastItemAndOfTheRun)
{
    // The elapsed column is the item's end less the run's start at 1000 ms, in whole seconds. In
    // the third case 3507 + 61001 - 1000 = 63,508 ms, shown as 1 minute 3 seconds; in the last,
    // 3,792,004 ms gives 1h:03m:12s.
    const std::vector<TimingCase> cases = {
        {1000, 3500, "0m:2s:500ms", "0h:00m:02s"},
        {3500, 3507, "0m:0s:7ms", "0h:00m:02s"},
        {3507, 3507 + 61001, "1m:1s:1ms", "0h:01m:03s"},
        // An item of more than an hour: its hours are dropped.
        {70000, 70000 + 3723004, "2m:3s:4ms", "1h:03m:12s"},
    };
    form.Inicializar(10, true);
    for (const TimingCase &c : cases) {
        clock.elapsedMs = c.itemStartMs;
        form.NombreItemActual(QStringLiteral("Item"));
        clock.elapsedMs = c.itemEndMs;
        form.ItemActualTerminado();
        EXPECT_EQ(text("LUltimoTiempo"), c.lastTime) << c.itemEndMs;
        EXPECT_EQ(text("LTiempoTranscurrido"), c.elapsed) << c.itemEndMs;
    }

    // Finalizar brings the elapsed time up to date by itself, with no further item: the clock now
    // stands two hours past the run's start.
    clock.elapsedMs = 1000 + 7200000;
    form.Finalizar();
    EXPECT_EQ(text("LTiempoTranscurrido"), "2h:00m:00s");
}

TEST_F(InfoP50, AResetRunTakesItsStartAgain)
{
    form.Inicializar(3, true);
    clock.elapsedMs = 1000;
    form.NombreItemActual(QStringLiteral("a"));
    clock.elapsedMs = 50000;
    // The reset discards the first start, and the next item takes a new one at 60000 ms. The end
    // at 65000 ms then gives 5 seconds; counted from the old start at 1000 ms it would be 64.
    form.Inicializar(3, true);
    clock.elapsedMs = 60000;
    form.NombreItemActual(QStringLiteral("b"));
    clock.elapsedMs = 65000;
    form.ItemActualTerminado();
    EXPECT_EQ(text("LTiempoTranscurrido"), "0h:00m:05s");
}

struct ColourCase {
    const char *name;
    int total;
    // Each step ends an item: 0 advances the bar by one, n > 0 sets it to n.
    std::vector<int> steps;
    // The bar colour expected after each step, so this list must be as long as the steps.
    std::vector<QColor> colours;
};

class InfoP50Colour : public InfoP50, public ::testing::WithParamInterface<ColourCase>
{
};

TEST_P(InfoP50Colour, BarGoesFromGreenThroughYellowToRed)
{
    const ColourCase &c = GetParam();
    form.Inicializar(c.total, true);
    // The loop indexes both lists by the same counter, so a case with unequal lengths stops here.
    ASSERT_EQ(c.steps.size(), c.colours.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        form.NombreItemActual(QStringLiteral("Item"));
        if (c.steps[i] == 0)
            form.EmpleadoActualTerminado();
        else
            form.EmpleadoActualTerminado(c.steps[i]);
        EXPECT_EQ(form.ColorBarra(), c.colours[i]) << "after step " << i + 1;
    }
    form.Finalizar();
    // Finalizar turns the bar blue whatever colour the run had reached.
    EXPECT_EQ(form.ColorBarra(), QColor(0, 0, 255));
}

// One colour step is 255 divided by half the total: 127.5 for four items, 170 for three. Each
// ended item moves the colour by one step, and the bar's position only decides whether red rises
// or green falls. So setting the bar to 1 three times still raises red to 127 and then 255, and
// jumping to 3 of 4 lowers green by one step only, to 127.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoP50Colour,
    ::testing::Values(ColourCase{"TwoItems", 2, {0, 0}, {QColor(255, 255, 0), QColor(255, 0, 0)}},
                      // Step 127.5, truncated when shown; exactly half is still the first half.
                      ColourCase{"FourItems",
                                 4,
                                 {0, 0, 0, 0},
                                 {QColor(127, 255, 0), QColor(255, 255, 0), QColor(255, 127, 0),
                                  QColor(255, 0, 0)}},
                      // Red stops at 255.
                      ColourCase{"FirstHalfOnly",
                                 4,
                                 {1, 1, 1},
                                 {QColor(127, 255, 0), QColor(255, 255, 0), QColor(255, 255, 0)}},
                      // Green stops at 0, also past the total; with an odd total red never
                      // gets to 255.
                      ColourCase{"ThreeItemsAndOneMore",
                                 3,
                                 {0, 0, 0, 0},
                                 {QColor(170, 255, 0), QColor(170, 85, 0), QColor(170, 0, 0),
                                  QColor(170, 0, 0)}},
                      // Set straight into the second half: green falls, red never rose.
                      ColourCase{"SetToAnItem", 4, {3}, {QColor(0, 127, 0)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InfoP50, TheBarIsPaintedInItsColour)
{
    form.Inicializar(2, true);
    form.NombreItemActual(QStringLiteral("1"));
    form.ItemActualTerminado();
    auto *gauge = form.findChild<QProgressBar *>("GBarraDeAvance");
    // Grabbing the widget renders it, so this checks the colour really painted and not just the
    // one ColorBarra reports.
    const QImage picture = gauge->grab().toImage();
    // The first half is filled: yellow at a quarter of the width.
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 4, picture.height() / 2)),
              QColor(255, 255, 0));
}

TEST_F(InfoP50, LastErrorCountsOnlyNonEmptyTexts)
{
    // The steps run in order on one form, so the count carries over. An empty text clears the
    // label but leaves the count alone.
    const struct {
        const char *error;
        const char *shown;
        int count;
    } steps[] = {
        {"NIT no numérico", "7   : NIT no numérico", 1},
        {"", "", 1},
        {"otra falla", "7   : otra falla", 2},
    };
    form.Inicializar(10, true);
    // The current item's text becomes the prefix of each error: "7", three blanks and an empty
    // name, then the colon.
    form.EmpleadoActual(7, QString());
    for (const auto &step : steps) {
        form.UltimoError(QString::fromUtf8(step.error));
        EXPECT_EQ(text("LUltimoError"), QString::fromUtf8(step.shown)) << step.error;
        EXPECT_EQ(form.NumeroDeErroresProducidos(), step.count) << step.error;
        EXPECT_EQ(text("LNumeroDeErroresProducidos"), QString::number(step.count));
    }
}

TEST_F(InfoP50, FinishingShowsTheEndAndAllowsExit)
{
    form.Inicializar(1, true);
    form.MensajeDelProceso(QStringLiteral("Procesando, por favor espere"));
    EXPECT_EQ(text("LMensajeDelProceso"), "Procesando, por favor espere");

    // No item was ever started, and the run must still end properly.
    form.Finalizar();

    EXPECT_EQ(text("LMensajeDelProceso"), "PROCESO TERMINADO");
    EXPECT_TRUE(button("BSalir")->isEnabled());
    EXPECT_FALSE(button("BDetenerProceso")->isEnabled());
    button("BSalir")->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(InfoP50, StoppingThenFinishingKeepsTheStoppingMessage)
{
    form.Inicializar(3, true);
    button("BDetenerProceso")->click();
    EXPECT_FALSE(form.ContinuarProceso());
    EXPECT_EQ(text("LMensajeDelProceso"), "DETENIENDO EL PROCESO...");

    // After a stop request neither a new message nor the end of the run may replace the stopping
    // text, though the exit button is still released.
    form.MensajeDelProceso(QStringLiteral("otro mensaje"));
    form.Finalizar();

    EXPECT_EQ(text("LMensajeDelProceso"), "DETENIENDO EL PROCESO...");
    EXPECT_TRUE(button("BSalir")->isEnabled());
}

TEST_F(InfoP50, AStopClickTakesEffectAtTheNextItem)
{
    form.Inicializar(3, true);
    form.NombreItemActual(QStringLiteral("1"));
    // The click waits in the event queue as a user's click would.
    QMetaObject::invokeMethod(button("BDetenerProceso"), &QAbstractButton::click,
                              Qt::QueuedConnection);
    // Ending an item does not handle waiting events, so the queued click has not been seen yet and
    // the run still counts as going on.
    form.ItemActualTerminado();
    EXPECT_TRUE(form.ContinuarProceso());

    // Starting an item handles the event queue, which delivers the click. A caller therefore has
    // to ask ContinuarProceso after this call to notice the stop.
    form.NombreItemActual(QStringLiteral("2"));

    EXPECT_FALSE(form.ContinuarProceso());
}

TEST_F(InfoP50, WhileRunningTheWindowDoesNotClose)
{
    form.Inicializar(3, true);
    // Both ways of dismissing the dialog, close and reject, are ignored until Finalizar; after
    // that close works again.
    form.close();
    form.reject();
    EXPECT_TRUE(form.isVisible());
    form.Finalizar();
    form.close();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(InfoP50, DetailsHideAndShowTheUpperPanels)
{
    form.Inicializar(3, true);
    // The heights are taken before anything is hidden, as the expected sizes below are worked out
    // from them.
    const int panels = widget("PSuperior")->maximumHeight() + widget("PSuperior1")->maximumHeight();
    const int group = widget("GBTiempos")->maximumHeight();
    ASSERT_GT(panels, 0);
    EXPECT_TRUE(form.VerDetalles());

    button("SBVerDetalles")->click();
    EXPECT_FALSE(form.VerDetalles());
    EXPECT_FALSE(widget("PSuperior")->isVisible());
    EXPECT_FALSE(widget("PSuperior1")->isVisible());
    EXPECT_TRUE(widget("GBarraDeAvance")->isVisible());
    // The window loses the height of both panels, but the group box only that of PSuperior1. The
    // second click must bring back the exact sizes, with nothing lost on the way.
    EXPECT_EQ(form.height(), 181 - panels);
    EXPECT_EQ(widget("GBTiempos")->maximumHeight(), group - widget("PSuperior1")->maximumHeight());

    button("SBVerDetalles")->click();
    EXPECT_TRUE(form.VerDetalles());
    EXPECT_TRUE(widget("PSuperior")->isVisible());
    EXPECT_EQ(form.size(), QSize(507, 181));
    EXPECT_EQ(widget("GBTiempos")->maximumHeight(), group);
}

TEST_F(InfoP50, ARunReportsThroughTheProgressInterface)
{
    // Calls go through the interface, so this covers the mapping from its methods to the form's
    // own as a process sees it.
    IProgresoProceso &progreso = form;
    progreso.Iniciar(2);
    int items = 0;
    // The loop asks whether to go on before each item, so a stop would leave the remaining items
    // undone and items below 2.
    for (int item = 1; item <= 2 && progreso.Continuar(); ++item, ++items) {
        progreso.Item(item, QStringLiteral("Fila %1").arg(item));
        if (item == 2)
            progreso.Error(QStringLiteral("sin tercero"));
        progreso.ItemTerminado();
    }
    // This message does not last: with no stop requested, Finalizar replaces it with the closing
    // text.
    progreso.Mensaje(QStringLiteral("Listo"));
    progreso.Finalizar();

    EXPECT_EQ(items, 2);
    EXPECT_EQ(text("LItemActual"), "2 de 2");
    EXPECT_EQ(text("LUltimoError"), "Fila 2: sin tercero");
    EXPECT_EQ(text("LMensajeDelProceso"), "PROCESO TERMINADO");
    EXPECT_EQ(form.NumeroDeErroresProducidos(), 1);
}

// A fast run does not redraw the window for every item: between two showings
// the labels keep what they showed, the figures go on counting and a stop
// click still counts at the next item; the end shows the last figures.
TEST_F(InfoP50, AFastRunShowsItsFiguresAtAHumanRate)
{
    // An hour is far longer than the run, both in real time and on the manual clock, so no refresh
    // falls due inside the loop.
    form.AsignarIntervaloDeRefresco(3600 * 1000);
    form.Inicializar(1000, true);
    for (int item = 1; item <= 600; ++item) {
        form.NombreItemActual(QStringLiteral("Fila %1").arg(item));
        if (item % 100 == 0)
            form.UltimoError(QStringLiteral("sin tercero"));
        // 600 items of 5 ms make 3000 ms, the 3 seconds expected at the end; item 601 adds no
        // time.
        clock.elapsedMs += 5;
        form.ItemActualTerminado();
    }
    // The labels still show what Inicializar wrote, while the form's own figures have moved on:
    // one error at each hundredth item makes 6.
    EXPECT_EQ(text("LItemActual"), "0 de 1000");
    EXPECT_EQ(text("LNumeroDeErroresProducidos"), "0");
    EXPECT_EQ(form.NumeroDeErroresProducidos(), 6);
    EXPECT_EQ(form.ItemActual(), 600);

    // Queued like a real click, it must be picked up at the next item even though that item is not
    // due to be drawn.
    QMetaObject::invokeMethod(button("BDetenerProceso"), &QAbstractButton::click,
                              Qt::QueuedConnection);
    form.NombreItemActual(QStringLiteral("Fila 601"));
    EXPECT_FALSE(form.ContinuarProceso());
    form.ItemActualTerminado();
    // The end shows the figures held back so far, without waiting for the interval. The last error
    // keeps the name of item 600, during which it came, although item 601 is now current.
    form.Finalizar();

    EXPECT_EQ(text("LItemActual"), "601 de 1000");
    EXPECT_EQ(text("LNombreItemActual"), "Fila 601");
    EXPECT_EQ(text("LNumeroDeErroresProducidos"), "6");
    EXPECT_EQ(text("LUltimoError"), "Fila 600: sin tercero");
    EXPECT_EQ(text("LTiempoTranscurrido"), "0h:00m:03s");
    EXPECT_EQ(form.findChild<QProgressBar *>("GBarraDeAvance")->value(), 601);
}

TEST_F(InfoP50, PictureMidRunWithOneError)
{
    form.Inicializar(120, true);
    form.MensajeDelProceso(QStringLiteral("Procesando, por favor espere"));
    for (int row = 1; row <= 48; ++row) {
        // The clock moves both between items and within them. The run starts at the first item, at
        // 850 ms, so after 48 items of 2084 ms in all the elapsed time is 100,032 - 850 = 99,182
        // ms, or 1 minute 39 seconds, with 1 second 234 ms for the last item.
        clock.elapsedMs += 850;
        form.EmpleadoActual(row, QString());
        if (row == 31)
            form.UltimoError(QStringLiteral("'9001234A' no es un valor numérico válido"));
        clock.elapsedMs += 1234;
        form.EmpleadoActualTerminado();
    }
    // The picture goes to a screenshots folder under the directory named by the environment
    // variable or, when that is not set, under the parent of the program's own directory.
    const QString folder =
        QDir(qEnvironmentVariable("LURIEN_BINARY_DIR",
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/..")))
            .filePath(QStringLiteral("screenshots"));
    // Saving does not create folders, so the path is made first; mkpath also succeeds when it
    // already exists.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Finalizar is not called before the grab, so the picture shows a window still running, at 48
    // of 120. Only the saving is checked; the look is left to a person.
    EXPECT_TRUE(form.grab().save(QDir(folder).filePath(QStringLiteral("TFrmInfoP50.png"))));
}

} // namespace
