// The calendar form and the date button: the stored layout and outline, the
// date shown and handed back, the start date of a pick, the linked field and
// the host's OnClick, and a picture of the calendar.
#include "../db/DataSetFixtures.h"
#include "DialogScreenshot.h"

#include "controls/UDateInfo.h"
#include "controls/ZsFecha.h"

#include "db/DataSource.h"
#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "ui/Application.h"
#include "ui/MessageScript.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using dbtest::def;

namespace
{

// Read once at static initialization, so all expectations of a run compare against the same day.
const QDate kHoy = QDate::currentDate();
// Day and month are both below 13 and differ, so a swap shows: 09/07/2024 is not 07/09/2024.
const QDate kElegida(2024, 7, 9);

// The cases below expect Aceptar and DobleClic to hand back a date, and Cancelar and Escape to
// leave the text "Unknown".
enum class Cierre { Aceptar, Cancelar, DobleClic, Escape };

// What one showing of the calendar saw and did.
struct Vista {
    QDate mostrada;
    int veces = 0;
};

// Works the calendar as the user would: looks at the date shown, picks
// another one when asked, and closes the form.
ui::MessageScript::ModalStep Usar(Vista &pVista, Cierre pCierre,
                                  std::optional<QDate> pElegir = kElegida)
{
    // The step holds pVista by reference and runs later, when the calendar opens, so the caller's
    // Vista has to outlive that showing. The way of closing and the pick are copied.
    return [&pVista, pCierre, pElegir](QDialog &pForma) {
        pForma.show();
        auto *lCalendario = pForma.findChild<QCalendarWidget *>(QStringLiteral("MnthClndrLurien"));
        // Read before any pick is made; after setSelectedDate it would be the test's own choice
        // and not the date the form opened on.
        pVista.mostrada = lCalendario->selectedDate();
        ++pVista.veces;
        // With nullopt the selection stays as opened, so accepting hands back the start date
        // itself.
        if (pElegir)
            lCalendario->setSelectedDate(*pElegir);
        switch (pCierre) {
        case Cierre::Aceptar:
            pForma.findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
            break;
        case Cierre::Cancelar:
            pForma.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
            break;
        case Cierre::DobleClic: {
            // The days are a table view inside QCalendarWidget. Its current cell follows the
            // selected date, so the double click lands on the day just picked.
            auto *lDias = lCalendario->findChild<QTableView *>();
            const QPoint lCelda = lDias->visualRect(lDias->currentIndex()).center();
            // Item views receive mouse events through their viewport, and visualRect gives
            // viewport coordinates, so the click is sent there.
            QTest::mouseDClick(lDias->viewport(), Qt::LeftButton, {}, lCelda);
            break;
        }
        case Cierre::Escape:
            QTest::keyClick(&pForma, Qt::Key_Escape);
            break;
        }
        // Taken after the form was closed above, so it reflects how the form itself handled the
        // button, double click or key.
        return pForma.result();
    };
}

class ZsFecha : public ::testing::Test
{
protected:
    ZsFecha()
    {
        // Exceptions that reach the application are kept as texts in errores, so a test can assert
        // that none came or read the message of the one that did.
        app.setOnException(
            [this](const std::exception &pError) { errores << QString::fromUtf8(pError.what()); });
    }

    // Writes a date the way the button does under the Spanish formats. In Qt's patterns MM is the
    // month; mm would be minutes.
    static QString Texto(const QDate &pFecha)
    {
        return pFecha.toString(QStringLiteral("dd/MM/yyyy"));
    }

    // Declared first, so it is set up before the application and the script and torn down after
    // them.
    dbtest::SpanishFormats formatos;
    ui::Application app;
    ui::MessageScript script;
    QStringList errores;
};

TEST_F(ZsFecha, CalendarFormStoredLayout)
{
    TLurienDate lForma;
    EXPECT_EQ(lForma.windowTitle(), "Lurien Calendario");
    EXPECT_EQ(lForma.size(), QSize(220, 228));
    EXPECT_TRUE(lForma.windowFlags() & Qt::FramelessWindowHint);
    // Each position is relative to the control's parent. The picture fills the whole 220 x 228
    // form; the calendar spans 8 to 212, leaving 8 pixels on either side, and ends at 31 + 158 =
    // 189, 6 above the button.
    const struct {
        const char *nombre;
        QRect geometria;
    } kControles[] = {
        {"Image2", {0, 0, 220, 228}},
        {"SpeedButton1", {194, 4, 17, 17}},
        {"MnthClndrLurien", {8, 31, 204, 158}},
        {"BtnAceptar", {72, 195, 75, 25}},
    };
    for (const auto &lControl : kControles) {
        const auto *lWidget = lForma.findChild<QWidget *>(QString::fromLatin1(lControl.nombre));
        // Stops the test here, since the next line would dereference a null pointer if a control
        // were missing or renamed.
        ASSERT_NE(lWidget, nullptr) << lControl.nombre;
        EXPECT_EQ(lWidget->geometry(), lControl.geometria) << lControl.nombre;
    }
    const auto *lCancelar = lForma.findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    EXPECT_EQ(lCancelar->text(), "X");
    EXPECT_TRUE(lCancelar->font().bold());
    const auto *lAceptar = lForma.findChild<QPushButton *>(QStringLiteral("BtnAceptar"));
    EXPECT_EQ(lAceptar->text(), "&Aceptar");
    EXPECT_TRUE(lAceptar->isDefault());
    EXPECT_FALSE(lForma.findChild<QLabel *>(QStringLiteral("Image2"))->pixmap().isNull());
}

// The title band's colour is stored blue-green-red (0xBB7C2F is a blue);
// days of the neighbouring months are silver, the month white.
TEST_F(ZsFecha, CalendarColours)
{
    TLurienDate lForma;
    auto *lCalendario = lForma.findChild<QCalendarWidget *>(QStringLiteral("MnthClndrLurien"));
    EXPECT_TRUE(lCalendario->font().bold());
    // The title band is an internal widget of QCalendarWidget, reachable only by the object name
    // Qt gives it.
    const auto *lTitulo =
        lCalendario->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"));
    ASSERT_NE(lTitulo, nullptr);
    // From the low byte up, 0xBB7C2F holds red 2F (47), green 7C (124) and blue BB (187). The role
    // is asked of the widget, so the check follows whichever palette entry it paints with.
    EXPECT_EQ(lTitulo->palette().color(lTitulo->backgroundRole()), QColor(47, 124, 187));
    EXPECT_EQ(lTitulo->palette().color(lTitulo->foregroundRole()), QColor(Qt::white));
    const QPalette lColores = lCalendario->palette();
    EXPECT_EQ(lColores.color(QPalette::Base), QColor(Qt::white));
    // QCalendarWidget draws the days outside the shown month with the disabled text colour, which
    // is why silver is looked for in that group.
    EXPECT_EQ(lColores.color(QPalette::Disabled, QPalette::Text), QColor(192, 192, 192));
    // Qt shows weekend days in red by default; Sunday has to use the ordinary text colour instead.
    EXPECT_EQ(lCalendario->weekdayTextFormat(Qt::Sunday).foreground().color(),
              lColores.color(QPalette::Text));
}

// Rounded corners: ellipses of a tenth of the size once created, the
// smaller 17 x 17 once shown, so fewer corner pixels are cut away.
int PixelesRecortados(const QRegion &pMascara)
{
    // Counts the points of the top left 15 x 15 square that lie outside the mask, from 0 for a
    // square corner to 225 when nothing is covered. The square is wide enough for both outlines:
    // half of 22 is 11 and half of 17 is 8.5.
    int lInFuera = 0;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y)
            lInFuera += pMascara.contains(QPoint(x, y)) ? 0 : 1;
    return lInFuera;
}

TEST_F(ZsFecha, CalendarOutlineIsRoundedAndTightensWhenShown)
{
    TLurienDate lForma;
    const int lInAlCrear = PixelesRecortados(lForma.mask());
    // A widget without a mask returns an empty region, which would count as 225 pixels cut away.
    // Finding the centre inside rules that out.
    EXPECT_TRUE(lForma.mask().contains(QPoint(110, 114)));
    // Halfway down the left edge nothing is cut, so the rounding stays at the corners.
    EXPECT_TRUE(lForma.mask().contains(QPoint(0, 114)));
    lForma.show();
    const int lInAlMostrar = PixelesRecortados(lForma.mask());
    EXPECT_GT(lInAlMostrar, 0);
    // A larger ellipse removes more of the corner, so the count must fall from creation to
    // showing, yet stay above zero.
    EXPECT_GT(lInAlCrear, lInAlMostrar);
    EXPECT_FALSE(lForma.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(lForma.mask().contains(QPoint(110, 114)));
}

// One call of GetDate: the text passed in, the date the calendar must open on, how it is closed,
// and the text expected back. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct CasoGetDate {
    const char *nombre;
    QString entrada;
    QDate mostrada;
    Cierre cierre;
    // Upper limit on the length of the text handed back: 255 leaves a date whole, while 5 cuts
    // "09/07/2024" to "09/07".
    int longitudMaxima;
    QString salida;
};

class GetDate : public ZsFecha, public ::testing::WithParamInterface<CasoGetDate>
{
};

// GetDate reads its start date from the string and overwrites the same string with the result. A
// cancel does not keep the old text: "15/03/2024" turns into "Unknown".
TEST_P(GetDate, ShowsTheDateGivenAndHandsBackTheChoice)
{
    const CasoGetDate &lCaso = GetParam();
    Vista lVista;
    // Has to be set before GetDate, which does not return until the calendar is closed.
    script.answerModal(Usar(lVista, lCaso.cierre));
    QString lStFecha = lCaso.entrada;
    {
        TLurienDate lForma;
        lForma.GetDate(lStFecha, lCaso.longitudMaxima);
    }
    EXPECT_EQ(lVista.mostrada, lCaso.mostrada);
    EXPECT_EQ(lStFecha, lCaso.salida);
    // One showing per call is required, and the next line needs that entry to exist.
    ASSERT_EQ(script.modals().size(), 1);
    EXPECT_EQ(script.modals().at(0).windowTitle, "Lurien Calendario");
}

// 31/02/2024 has the shape of a date but is no day of the calendar, so it opens on today just like
// plain text. "Unknown" is tried as input too because a cancelled pick leaves that text behind for
// the next one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetDate,
    ::testing::Values(
        CasoGetDate{"Accepted", "15/03/2024", {2024, 3, 15}, Cierre::Aceptar, 255, "09/07/2024"},
        CasoGetDate{"CutToMaximum", "15/03/2024", {2024, 3, 15}, Cierre::Aceptar, 5, "09/07"},
        CasoGetDate{"DoubleClickAccepts",
                    "15/03/2024",
                    {2024, 3, 15},
                    Cierre::DobleClic,
                    255,
                    "09/07/2024"},
        CasoGetDate{"CrossCancels", "15/03/2024", {2024, 3, 15}, Cierre::Cancelar, 255, "Unknown"},
        CasoGetDate{"EscapeCancels", "15/03/2024", {2024, 3, 15}, Cierre::Escape, 255, "Unknown"},
        CasoGetDate{"ImpossibleDateShowsToday", "31/02/2024", kHoy, Cierre::Aceptar, 255,
                    "09/07/2024"},
        CasoGetDate{"TextShowsToday", "Unknown", kHoy, Cierre::Aceptar, 255, "09/07/2024"}),
    [](const auto &pInfo) { return std::string(pInfo.param.nombre); });

// Opened, the calendar takes the keys at once, with no click into it first:
// Right moves to the next day and Return accepts it.
TEST_F(ZsFecha, TheDaysTakeTheKeysAsSoonAsTheCalendarOpens)
{
    QString lStFoco;
    script.answerModal([&lStFoco](QDialog &pForma) {
        pForma.show();
        pForma.activateWindow();
        // Keyboard focus needs an active window. If activation fails, or nothing has the focus,
        // the step rejects instead of using a null widget, and the comparison at the end fails.
        if (!QTest::qWaitForWindowActive(&pForma) || !QApplication::focusWidget())
            return int(QDialog::Rejected);
        QWidget *lFoco = QApplication::focusWidget();
        lStFoco = lFoco->objectName();
        // The key goes to whatever has the focus, not to a calendar looked up by name; otherwise
        // the test would pass even if the form opened with the focus elsewhere.
        QTest::keyClick(lFoco, Qt::Key_Right);
        // The focus is looked up again in case the first key moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return pForma.result();
    });
    QString lStFecha = QStringLiteral("15/03/2024");
    {
        TLurienDate lForma;
        lForma.GetDate(lStFecha, 255);
    }
    EXPECT_EQ(lStFecha, "16/03/2024") << "the keys went to " << lStFoco.toStdString();
}

TEST_F(ZsFecha, FirstPickOnTodayThenAcceptedDateThenTodayAgainAfterACancel)
{
    TZsFecha lBoton;
    QStringList lVistoEnOnClick;
    // The slot reads the date while the signal is being sent, so the list also proves that the new
    // date is already in place when the host is told, cancelled picks included.
    QObject::connect(&lBoton, &TZsFecha::OnClick, [&] { lVistoEnOnClick << lBoton.Fecha(); });
    Vista lVista;

    script.answerModal(Usar(lVista, Cierre::Aceptar));
    lBoton.click();
    EXPECT_EQ(lVista.mostrada, kHoy) << "an empty date opens on today";
    EXPECT_EQ(lBoton.Fecha(), "09/07/2024");

    // Picks another day, so the date shown (the previous pick, 09/07/2024) cannot be confused with
    // the new one, 01/08/2024.
    script.answerModal(Usar(lVista, Cierre::Aceptar, QDate(2024, 8, 1)));
    lBoton.click();
    EXPECT_EQ(lVista.mostrada, kElegida) << "the last pick is the next start";

    script.answerModal(Usar(lVista, Cierre::Cancelar));
    lBoton.click();
    EXPECT_EQ(lBoton.Fecha(), "Unknown");

    // The button now holds "Unknown", which is no date, so the calendar falls back to today.
    // Accepting without choosing must then return today.
    script.answerModal(Usar(lVista, Cierre::Aceptar, std::nullopt));
    lBoton.click();
    EXPECT_EQ(lVista.mostrada, kHoy) << "after a cancelled pick";
    EXPECT_EQ(lBoton.Fecha(), Texto(kHoy));

    EXPECT_EQ(lVistoEnOnClick, (QStringList{"09/07/2024", "01/08/2024", "Unknown", Texto(kHoy)}));
    EXPECT_TRUE(errores.isEmpty());
}

TEST_F(ZsFecha, AProposedDateIsWhereThePickStarts)
{
    TZsFecha lBoton;
    lBoton.setFecha(QStringLiteral("01/02/2023"));
    Vista lVista;
    // Nothing is picked, so the proposed text has to survive the trip through the calendar and
    // back: 01/02/2023 is 1 February, not 2 January.
    script.answerModal(Usar(lVista, Cierre::Aceptar, std::nullopt));
    lBoton.Click();
    EXPECT_EQ(lVista.mostrada, QDate(2023, 2, 1));
    EXPECT_EQ(lBoton.Fecha(), "01/02/2023");
}

// A blank short date format becomes day/month/four-digit year for the whole
// process.
TEST_F(ZsFecha, BlankShortDateFormatBecomesDayMonthYear)
{
    for (const QString &lStFormato : {QString(), QStringLiteral("   ")}) {
        // Set anew on each pass, because the pass before has replaced the blank format. Three
        // spaces must count as blank just like an empty text.
        rtl::formatSettings().shortDateFormat = lStFormato;
        TZsFecha lBoton;
        Vista lVista;
        script.answerModal(Usar(lVista, Cierre::Aceptar));
        lBoton.Click();
        EXPECT_EQ(lVista.mostrada, kHoy);
        EXPECT_EQ(lBoton.Fecha(), "09/07/2024");
        EXPECT_EQ(rtl::formatSettings().shortDateFormat, "dd/MM/yyyy");
    }
}

// The state the data set is put in before the pick.
enum class Estado { Browse, Edit, Insert };

struct CasoEnlace {
    const char *nombre;
    bool autoEdit;
    Estado estado;
    Cierre cierre;
    // Whether the field must end up with the picked date; if not, it must keep the text it had
    // before the click.
    bool escribe;
    db::DataSetState estadoFinal;
};

// Links the button to FEC_ALER of a data set with a single row, dated 15/03/2024.
class ZsFechaEnlazado : public ZsFecha, public ::testing::WithParamInterface<CasoEnlace>
{
protected:
    ZsFechaEnlazado()
        : datos(dbtest::makeDataSet(
              {def("COD_NOTA", db::FieldType::Integer), def("FEC_ALER", db::FieldType::Date)},
              {{1, rtl::DateTime::encodeDate(2024, 3, 15)}}))
    {
        fuente.setDataSet(datos.get());
        boton.setDatField(QStringLiteral("FEC_ALER"));
        boton.setDataSource(&fuente);
    }

    // Members are destroyed in reverse order: the button goes first, then the source it points to,
    // then the data set behind that source.
    std::unique_ptr<db::ClientDataSet> datos;
    db::DataSource fuente;
    TZsFecha boton;
};

TEST_P(ZsFechaEnlazado, TheFieldTakesThePickOnlyWhenItsSourceLets)
{
    const CasoEnlace &lCaso = GetParam();
    fuente.setAutoEdit(lCaso.autoEdit);
    if (lCaso.estado == Estado::Edit)
        datos->edit();
    if (lCaso.estado == Estado::Insert)
        datos->insert();
    // Read after the change of state, so after insert() it is the text of the new record, the one
    // a pick would write to, and not that of the stored row.
    const QString lStAntes = datos->fieldByName(QStringLiteral("FEC_ALER"))->displayText();

    Vista lVista;
    script.answerModal(Usar(lVista, lCaso.cierre));
    boton.Click();

    // An inserted record has no date yet, so the pick opens on today; in the other states the
    // stored 15/03/2024 is the start.
    EXPECT_EQ(lVista.mostrada, lCaso.estado == Estado::Insert ? kHoy : QDate(2024, 3, 15))
        << "the pick starts on the field's date";
    // The button takes the result even when the field refuses it, so the two may differ
    // afterwards.
    EXPECT_EQ(boton.Fecha(), lCaso.cierre == Cierre::Aceptar ? "09/07/2024" : "Unknown");
    EXPECT_EQ(datos->fieldByName(QStringLiteral("FEC_ALER"))->displayText(),
              lCaso.escribe ? QStringLiteral("09/07/2024") : lStAntes);
    EXPECT_EQ(datos->state(), lCaso.estadoFinal);
    EXPECT_TRUE(errores.isEmpty());
}

// With auto-edit on, browsing moves to Edit and stays there, the change not yet posted. With it
// off the state decides: a record being inserted takes the pick, while browsing and an edit
// already open keep the old date. A cancel does not even start an edit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZsFechaEnlazado,
    ::testing::Values(CasoEnlace{"AutoEditPutsBrowsingIntoEdit", true, Estado::Browse,
                                 Cierre::Aceptar, true, db::DataSetState::Edit},
                      CasoEnlace{"WithoutAutoEditBrowsingIsLeftAlone", false, Estado::Browse,
                                 Cierre::Aceptar, false, db::DataSetState::Browse},
                      CasoEnlace{"WithoutAutoEditAnInsertTakesIt", false, Estado::Insert,
                                 Cierre::Aceptar, true, db::DataSetState::Insert},
                      CasoEnlace{"WithoutAutoEditAnEditIsLeftAlone", false, Estado::Edit,
                                 Cierre::Aceptar, false, db::DataSetState::Edit},
                      CasoEnlace{"CancelledPickLeavesTheField", true, Estado::Browse,
                                 Cierre::Cancelar, false, db::DataSetState::Browse}),
    [](const auto &pInfo) { return std::string(pInfo.param.nombre); });

// A failure while writing the field goes to the application and the host's
// OnClick does not run; the button still keeps the date.
TEST_F(ZsFechaEnlazado, AFieldThatCannotBeWrittenStopsBeforeOnClick)
{
    // Browsing with auto-edit would normally go into edit to take the pick; on a read-only set
    // that attempt raises.
    datos->setReadOnly(true);
    int lInOnClick = 0;
    QObject::connect(&boton, &TZsFecha::OnClick, [&] { ++lInOnClick; });
    Vista lVista;
    script.answerModal(Usar(lVista, Cierre::Aceptar));
    boton.click();
    EXPECT_EQ(lInOnClick, 0);
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores.at(0).contains("solo lectura")) << errores.at(0).toStdString();
    // The button has its new date before the field is written, so the failure does not undo it.
    EXPECT_EQ(boton.Fecha(), "09/07/2024");
    EXPECT_EQ(datos->state(), db::DataSetState::Browse);
}

TEST_F(ZsFechaEnlazado, ADestroyedSourceLeavesAnUnlinkedButton)
{
    // Held by pointer so that it can be destroyed while the button that refers to it lives on.
    auto lOtra = std::make_unique<db::DataSource>();
    lOtra->setDataSet(datos.get());
    boton.setDataSource(lOtra.get());
    lOtra.reset();
    EXPECT_EQ(boton.DataSource(), nullptr);
    boton.setFecha(QStringLiteral("02/01/2022"));
    Vista lVista;
    script.answerModal(Usar(lVista, Cierre::Aceptar));
    boton.Click();
    // The field still holds 15/03/2024; opening on 2 January 2022 shows that the button now uses
    // only its own date.
    EXPECT_EQ(lVista.mostrada, QDate(2022, 1, 2));
    EXPECT_EQ(datos->state(), db::DataSetState::Browse);
}

TEST_F(ZsFecha, ButtonLooks)
{
    TZsFecha lBoton;
    EXPECT_EQ(lBoton.size(), QSize(28, 28));
    EXPECT_TRUE(lBoton.autoRaise());
    EXPECT_FALSE(lBoton.icon().isNull());
}

// On a machine in English, with English names in the format settings, the
// calendar still names months and days in Spanish, each name fits, and the
// chosen date comes back in the process-wide short date format.
TEST_F(ZsFecha, CalendarNamesAreSpanishWhateverTheMachinesLanguage)
{
    // A default-constructed QLocale is the current default, kept to be put back at the end. The
    // checks in between are EXPECTs, which do not leave the test, so a failed one does not skip
    // the restoring.
    const QLocale lSistema;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    rtl::FormatSettings &lFormatos = rtl::formatSettings();
    const QLocale lIngles(QLocale::English, QLocale::UnitedStates);
    for (int lInMes = 1; lInMes <= 12; ++lInMes)
        lFormatos.longMonthNames[lInMes - 1] = lIngles.monthName(lInMes);
    // shortDayNames starts at Sunday, while QLocale numbers Monday 1 to Sunday 7, so index 0 asks
    // for day 7.
    for (int lInDia = 0; lInDia < 7; ++lInDia)
        lFormatos.shortDayNames[lInDia] =
            lIngles.dayName(lInDia == 0 ? 7 : lInDia, QLocale::ShortFormat);
    // In these settings mm next to dd is the month: "03/15/2024" is read as 15 March and the pick
    // of 9 July comes back as "07/09/2024".
    lFormatos.shortDateFormat = QStringLiteral("mm/dd/yyyy");
    const QStringList kMeses = {"enero",      "febrero", "marzo",     "abril",
                                "mayo",       "junio",   "julio",     "agosto",
                                "septiembre", "octubre", "noviembre", "diciembre"};
    // From Sunday.
    const QStringList kDias = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};

    // Built after the locale and the names were switched to English, so names taken from either
    // would show up in the checks.
    TLurienDate lForma;
    QString lStFecha = QStringLiteral("03/15/2024");
    script.answerModal([&lForma, &kMeses, &kDias](QDialog &pForma) {
        pForma.show();
        auto *lCalendario = pForma.findChild<QCalendarWidget *>(QStringLiteral("MnthClndrLurien"));
        auto *lMes =
            lCalendario->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        auto *lDias = lCalendario->findChild<QTableView *>();
        EXPECT_EQ(lMes->text(), QStringLiteral("marzo"));
        EXPECT_TRUE(SaveDialogScreenshot(pForma, QStringLiteral("TLurienDateMaquinaInglesa.png")));
        for (int lInMes = 1; lInMes <= 12; ++lInMes) {
            // Turns the page without changing the selected date; the events are then processed so
            // that the layout settles before widths are compared.
            lCalendario->setCurrentPage(2024, lInMes);
            QApplication::processEvents();
            EXPECT_EQ(lMes->text(), kMeses[lInMes - 1]);
            // A name wider than the button would be clipped, so the width it asks for must not
            // exceed the one it has.
            EXPECT_LE(lMes->sizeHint().width(), lMes->width()) << lInMes;
            EXPECT_EQ(lMes->menu()->actions()[lInMes - 1]->text(), kMeses[lInMes - 1]);
        }
        // The row of day names in the font the calendar gives it.
        const QVariant lFuenteTitulos = lDias->model()->index(0, 0).data(Qt::FontRole);
        const QFontMetrics lMetricas(lFuenteTitulos.isValid() ? lFuenteTitulos.value<QFont>()
                                                              : lDias->font());
        // Qt's Sunday is 7 and becomes 0, its place in kDias. With Monday first this is 1: column
        // 0 reads "lun" and column 6, at (1 + 6) % 7 = 0, reads "dom".
        const int lInPrimero = int(lCalendario->firstDayOfWeek()) % 7;
        for (int c = 0; c < 7; ++c) {
            const QString lTitulo = lForma.TituloColumna(c);
            EXPECT_EQ(lTitulo, kDias[(lInPrimero + c) % 7]);
            // Asks for two pixels to spare beyond the width of the text.
            EXPECT_LE(lMetricas.horizontalAdvance(lTitulo) + 2, lDias->columnWidth(c))
                << lTitulo.toStdString();
        }
        lCalendario->setSelectedDate(kElegida);
        pForma.findChild<QPushButton *>(QStringLiteral("BtnAceptar"))->click();
        return pForma.result();
    });
    lForma.GetDate(lStFecha, 255);
    QLocale::setDefault(lSistema);
    EXPECT_EQ(lStFecha, QStringLiteral("07/09/2024"));
}

TEST_F(ZsFecha, PictureOfTheCalendar)
{
    TLurienDate lForma;
    QString lStFecha = QStringLiteral("15/03/2024");
    script.answerModal([](QDialog &pForma) {
        pForma.show();
        EXPECT_TRUE(SaveDialogScreenshot(pForma, QStringLiteral("TLurienDate.png")));
        // Only the picture matters here, so the step ends as a cancel and the resulting text is
        // not checked.
        return int(QDialog::Rejected);
    });
    lForma.GetDate(lStFecha, 255);
}

} // namespace
