/*
 * Checks the date functions of lib against tables of worked cases: calendar parts and month
 * bounds, building and adding to dates, day counts and month names. Each table entry is a struct
 * that a parameterised fixture hands to one test body, which calls the function and compares dates
 * as text. Two calendars run through the later cases: the actual one, and a commercial one that
 * counts months of 30 days. Two leap year rules are also in play, the real calendar for month
 * bounds and a plain every-fourth-year rule elsewhere, so a change to one must not be carried over
 * to the other.
 */
#include "GnLibreTestSupport.h"

#include "rtl/Exception.h"

#include <optional>

namespace
{

// ---- Calendar parts and month bounds ---------------------------------------

struct CasoLimites {
    rtl::DateTime fecha;
    quint16 ano, mes, dia;
    // These are expected without a time even when fecha has one: 2024-02-10 14:30 gives
    // 2024-01-01, 2024-12-31, 2024-02-01 and 2024-02-29.
    rtl::DateTime eneroPrimero, diciembreUltimo, primerDia, ultimoDia;
};

class LimitesTest : public GnLibreTablaTest<CasoLimites>
{
};

TEST_P(LimitesTest, DecodesTheDateAndGivesItsBoundsWithoutTime)
{
    const CasoLimites &c = GetParam();
    EXPECT_EQ(lib.Year(c.fecha), c.ano);
    EXPECT_EQ(lib.Month(c.fecha), c.mes);
    EXPECT_EQ(lib.Day(c.fecha), c.dia);
    EXPECT_EQ(textoFecha(lib.EneroPrimero(c.fecha)), textoFecha(c.eneroPrimero));
    EXPECT_EQ(textoFecha(lib.DiciembreUltimo(c.fecha)), textoFecha(c.diciembreUltimo));
    EXPECT_EQ(textoFecha(lib.PrimerDiaDelMes(c.fecha)), textoFecha(c.primerDia));
    EXPECT_EQ(textoFecha(lib.UltimoDiaDelMes(c.fecha)), textoFecha(c.ultimoDia));
}

// The cases sit where a bound is easily missed: a leap and a common February, a date that is
// already the last of its month, and 31 December at 23:59, whose month end must stay in the same
// year.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitesTest,
    ::testing::Values(CasoLimites{fechaHora(2024, 2, 10, 14, 30), 2024, 2, 10, fecha(2024, 1, 1),
                                  fecha(2024, 12, 31), fecha(2024, 2, 1), fecha(2024, 2, 29)},
                      CasoLimites{fecha(2023, 2, 28), 2023, 2, 28, fecha(2023, 1, 1),
                                  fecha(2023, 12, 31), fecha(2023, 2, 1), fecha(2023, 2, 28)},
                      CasoLimites{fecha(2024, 1, 31), 2024, 1, 31, fecha(2024, 1, 1),
                                  fecha(2024, 12, 31), fecha(2024, 1, 1), fecha(2024, 1, 31)},
                      CasoLimites{fechaHora(2023, 12, 31, 23, 59), 2023, 12, 31, fecha(2023, 1, 1),
                                  fecha(2023, 12, 31), fecha(2023, 12, 1), fecha(2023, 12, 31)},
                      CasoLimites{fecha(2023, 4, 15), 2023, 4, 15, fecha(2023, 1, 1),
                                  fecha(2023, 12, 31), fecha(2023, 4, 1), fecha(2023, 4, 30)},
                      // The month's end comes from the real calendar, also in century years.
                      CasoLimites{fecha(1900, 2, 10), 1900, 2, 10, fecha(1900, 1, 1),
                                  fecha(1900, 12, 31), fecha(1900, 2, 1), fecha(1900, 2, 28)},
                      CasoLimites{fecha(2100, 1, 31), 2100, 1, 31, fecha(2100, 1, 1),
                                  fecha(2100, 12, 31), fecha(2100, 1, 1), fecha(2100, 1, 31)}));

// This rule differs on purpose of the table from the month bounds above: 1900 counts as a leap
// year here, while UltimoDiaDelMes ends February 1900 on day 28. Replacing one rule by the other
// breaks one of the two tests.
TEST_F(GnLibreTest, LeapYearIsEveryFourthYearCenturiesIncluded)
{
    const std::pair<quint16, bool> casos[] = {{2024, true},  {2023, false}, {2000, true},
                                              {1900, true},  {2100, true},  {2022, false},
                                              {2026, false}, {4, true}};
    for (const auto &[ano, bisiesto] : casos)
        EXPECT_EQ(lib.EsBisiesto(ano), bisiesto) << ano;
}

// ---- EncodeDateC --------------------------------------------------------------

struct CasoEncode {
    // Signed, because the month may be zero or negative and then counts back into earlier years.
    qint16 ano, mes, dia;
    std::optional<rtl::DateTime> esperada; // none: a conversion error
};

class EncodeDateCTest : public GnLibreTablaTest<CasoEncode>
{
};

// The month is brought into 1 to 12 first, moving the year with it, and the day is then cut to the
// length of the month reached. For 2023, 14, 31 that is February 2024 and so day 29; cutting by
// the year 2023 would give 28.
TEST_P(EncodeDateCTest, CarriesTheMonthAndClampsTheDay)
{
    const CasoEncode &c = GetParam();
    if (c.esperada)
        EXPECT_EQ(textoFecha(lib.EncodeDateC(c.ano, c.mes, c.dia)), textoFecha(*c.esperada));
    else
        EXPECT_THROW(lib.EncodeDateC(c.ano, c.mes, c.dia), rtl::ConversionError);
}

// Month 0 is December of the year before, so month -13 of 2023 is thirteen months earlier still,
// November 2021. The day is only cut when it lies between 1 and 31: day 31 in April becomes 30,
// but day 0 or 32 is a conversion error in any of the months tried, February included.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeDateCTest,
    ::testing::Values(
        CasoEncode{2024, 2, 31, fecha(2024, 2, 29)}, CasoEncode{2023, 2, 30, fecha(2023, 2, 28)},
        CasoEncode{2023, 2, 29, fecha(2023, 2, 28)}, CasoEncode{2024, 2, 28, fecha(2024, 2, 28)},
        CasoEncode{2023, 13, 15, fecha(2024, 1, 15)}, CasoEncode{2023, 25, 1, fecha(2025, 1, 1)},
        CasoEncode{2023, 0, 10, fecha(2022, 12, 10)}, CasoEncode{2023, -13, 5, fecha(2021, 11, 5)},
        CasoEncode{2023, 4, 31, fecha(2023, 4, 30)}, CasoEncode{2023, 6, 31, fecha(2023, 6, 30)},
        CasoEncode{2023, 9, 31, fecha(2023, 9, 30)}, CasoEncode{2023, 11, 31, fecha(2023, 11, 30)},
        CasoEncode{2023, 1, 31, fecha(2023, 1, 31)}, CasoEncode{2023, 14, 31, fecha(2024, 2, 29)},
        CasoEncode{2023, 1, 0, std::nullopt}, CasoEncode{2023, 1, 32, std::nullopt},
        CasoEncode{2023, 2, 32, std::nullopt},
        // Day 29 of February is kept in every fourth year, and a
        // century year has none.
        CasoEncode{2100, 2, 30, std::nullopt}));

// ---- Adding to dates ----------------------------------------------------------

struct CasoSuma {
    // A negative quantity goes back in time.
    qint16 cantidad;
    // D stands for days, S for weeks of seven days, M for months and A or y for years; the cases
    // use both upper and lower case.
    char unidad;
    rtl::DateTime fecha;
    // Adds one day to the start before the quantity. The order shows in 2023-01-30 plus one month:
    // the 31st comes first and is then cut to 2023-02-28, whereas adding the month first would end
    // on 2023-03-01.
    bool ajusteUnDia;
    char calendario; // for the commercial form only
    rtl::DateTime esperada;
};

class SumaAFechaTest : public GnLibreTablaTest<CasoSuma>
{
};

TEST_P(SumaAFechaTest, AddsTheQuantityInTheUnit)
{
    const CasoSuma &c = GetParam();
    EXPECT_EQ(textoFecha(lib.SumaAFecha(c.cantidad, QChar(c.unidad), c.fecha, c.ajusteUnDia)),
              textoFecha(c.esperada));
}

// Months and years land on the same day number, cut to the month's length: 2023-01-31 plus one
// month is 2023-02-28, and 2024-02-29 plus one year is 2025-02-28. Days and weeks are plain day
// arithmetic, so 2023-03-01 less 31 days is 2023-01-29.
INSTANTIATE_TEST_SUITE_P(
    Cases, SumaAFechaTest,
    ::testing::Values(
        CasoSuma{1, 'M', fecha(2023, 1, 31), false, ' ', fecha(2023, 2, 28)},
        CasoSuma{1, 'm', fecha(2023, 1, 31), false, ' ', fecha(2023, 2, 28)},
        CasoSuma{13, 'M', fecha(2023, 1, 15), false, ' ', fecha(2024, 2, 15)},
        CasoSuma{-1, 'M', fecha(2023, 3, 31), false, ' ', fecha(2023, 2, 28)},
        CasoSuma{-3, 'M', fecha(2023, 1, 15), false, ' ', fecha(2022, 10, 15)},
        CasoSuma{1, 'A', fecha(2024, 2, 29), false, ' ', fecha(2025, 2, 28)},
        CasoSuma{-1, 'y', fecha(2024, 2, 29), false, ' ', fecha(2023, 2, 28)},
        CasoSuma{2, 'D', fecha(2023, 12, 30), false, ' ', fecha(2024, 1, 1)},
        CasoSuma{-31, 'd', fecha(2023, 3, 1), false, ' ', fecha(2023, 1, 29)},
        CasoSuma{2, 'S', fecha(2023, 1, 1), false, ' ', fecha(2023, 1, 15)},
        CasoSuma{-1, 's', fecha(2023, 1, 1), false, ' ', fecha(2022, 12, 25)},
        // The one-day adjustment comes first.
        CasoSuma{1, 'D', fecha(2023, 1, 31), true, ' ', fecha(2023, 2, 2)},
        CasoSuma{1, 'M', fecha(2023, 1, 30), true, ' ', fecha(2023, 2, 28)},
        CasoSuma{0, 'A', fecha(2023, 12, 31), true, ' ', fecha(2024, 1, 1)},
        // Days and weeks keep the time of day, years and months drop it.
        CasoSuma{1, 'D', fechaHora(2023, 1, 10, 18, 0), false, ' ', fechaHora(2023, 1, 11, 18, 0)},
        CasoSuma{1, 'S', fechaHora(2023, 1, 10, 18, 0), false, ' ', fechaHora(2023, 1, 17, 18, 0)},
        CasoSuma{1, 'M', fechaHora(2023, 1, 10, 18, 0), false, ' ', fecha(2023, 2, 10)},
        CasoSuma{1, 'A', fechaHora(2023, 1, 10, 18, 0), false, ' ', fecha(2024, 1, 10)}));

class SumaAFechaComercTest : public GnLibreTablaTest<CasoSuma>
{
};

// The result is the plain addition pushed on by one day for a 31st met on the way. 2023-01-01 plus
// 30 days would be 31 January and becomes 1 February; plus 60 days would be 2 March and becomes 3
// March.
TEST_P(SumaAFechaComercTest, SkipsEveryThirtyFirstOnTheCommercialCalendar)
{
    const CasoSuma &c = GetParam();
    EXPECT_EQ(textoFecha(lib.SumaAFechaComerc(c.cantidad, QChar(c.unidad), c.fecha, c.ajusteUnDia,
                                              QChar(c.calendario))),
              textoFecha(c.esperada));
}

// With the one-day adjustment the count starts on 2 January, so 29 days reach the 31st and move on
// to 1 February. From 1 March, 29 days stop at the 30th and nothing is skipped. From 3 February
// back 5 days the result is 29 January, as in plain arithmetic, although the 31st lies between.
INSTANTIATE_TEST_SUITE_P(
    Cases, SumaAFechaComercTest,
    ::testing::Values(CasoSuma{30, 'D', fecha(2023, 1, 1), false, 'C', fecha(2023, 2, 1)},
                      CasoSuma{30, 'd', fecha(2023, 1, 1), false, 'C', fecha(2023, 2, 1)},
                      CasoSuma{29, 'D', fecha(2023, 1, 1), true, 'C', fecha(2023, 2, 1)},
                      CasoSuma{29, 'D', fecha(2023, 3, 1), false, 'C', fecha(2023, 3, 30)},
                      CasoSuma{60, 'D', fecha(2023, 1, 1), false, 'C', fecha(2023, 3, 3)},
                      // The start date counts when it is a 31st.
                      CasoSuma{1, 'D', fecha(2023, 1, 31), false, 'C', fecha(2023, 2, 2)},
                      // Going back crosses nothing forward.
                      CasoSuma{-5, 'D', fecha(2023, 2, 3), false, 'C', fecha(2023, 1, 29)},
                      CasoSuma{1, 'D', fechaHora(2023, 1, 30, 12, 0), false, 'C',
                               fechaHora(2023, 2, 1, 12, 0)},
                      // Other calendars and units add as SumaAFecha does; the calendar
                      // letter is upper case only.
                      CasoSuma{30, 'D', fecha(2023, 1, 1), false, 'A', fecha(2023, 1, 31)},
                      CasoSuma{30, 'D', fecha(2023, 1, 1), false, 'c', fecha(2023, 1, 31)},
                      CasoSuma{1, 'M', fecha(2023, 1, 31), false, 'C', fecha(2023, 2, 28)},
                      CasoSuma{1, 'S', fecha(2023, 1, 28), false, 'C', fecha(2023, 2, 4)}));

TEST_F(GnLibreTest, UnknownUnitIsRefusedByBothDateAdditions)
{
    // The message names SumaAFecha for both functions, so a caller of SumaAFechaComerc sees the
    // same text.
    const QString mensaje = QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");
    // U+017F upper-cases to "S" in Unicode; only a to z count as letters here.
    for (const QChar unidad : {QChar(u'x'), QChar(u'H'), QChar(u' '), QChar(0x017F)}) {
        // Both calendars are tried because C has day handling of its own, and a bad unit must be
        // refused there as well as where the call adds like SumaAFecha.
        for (const QChar calendario : {QChar(u'A'), QChar(u'C')}) {
            try {
                lib.SumaAFechaComerc(1, unidad, fecha(2023, 1, 1), false, calendario);
                // Records the failure without leaving the test, so the remaining units and
                // calendars are still tried.
                ADD_FAILURE() << "unit " << int(unidad.unicode()) << " accepted";
            } catch (const rtl::Exception &e) {
                EXPECT_EQ(e.message(), mensaje);
            }
        }
        try {
            lib.SumaAFecha(1, unidad, fecha(2023, 1, 1), false);
            ADD_FAILURE() << "unit " << int(unidad.unicode()) << " accepted";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), mensaje);
        }
    }
}

// ---- Commercial day limits and day counts -----------------------------------

TEST_F(GnLibreTest, CommercialLimitsMoveOnlyTheDay)
{
    struct Caso {
        // diaFin is the day expected from ValidarLimFecCalCom and diaInicio the one from
        // ValidarLimFecCalComInic. Both bring a 31st down to 30, but only the first raises the
        // last day of February to 30: 2023-02-28 gives 30 and 28.
        quint16 ano, mes, dia, diaFin, diaInicio;
    };
    // 28 February moves only when it is the last day of its month: in 2023 it becomes 30, in 2024
    // it stays 28 and the 29th moves instead.
    const Caso casos[] = {
        {2023, 2, 28, 30, 28},
        {2024, 2, 28, 28, 28},
        {2024, 2, 29, 30, 29},
        {2023, 1, 31, 30, 30},
        {2023, 4, 30, 30, 30},
        {2023, 3, 15, 15, 15},
        // February's last day by the leap rule: 2100 counts 29 days.
        {2100, 2, 28, 28, 28},
    };
    for (const Caso &c : casos) {
        // Copies, since both functions change their arguments in place.
        quint16 ano = c.ano, mes = c.mes, dia = c.dia;
        lib.ValidarLimFecCalCom(ano, mes, dia);
        EXPECT_EQ(dia, c.diaFin) << c.ano << "-" << c.mes << "-" << c.dia;
        EXPECT_EQ(ano, c.ano);
        EXPECT_EQ(mes, c.mes);
        // The first call may have moved the day, so the second needs the original back; year and
        // month have just been checked as unchanged.
        dia = c.dia;
        lib.ValidarLimFecCalComInic(ano, mes, dia);
        EXPECT_EQ(dia, c.diaInicio) << c.ano << "-" << c.mes << "-" << c.dia;
        EXPECT_EQ(ano, c.ano);
        EXPECT_EQ(mes, c.mes);
    }
}

struct CasoDias {
    rtl::DateTime inicio, fin;
    // A text, not a single letter: "Actual" counts like "A", and an empty text counts nothing.
    const char *calendario;
    // Sixteen bits wide, which decides the result for long spans: 36525 days come out as 36525 -
    // 65536 = -29011.
    qint16 diasEntre, diasEntreConsol;
};

class DiasEntreTest : public GnLibreTablaTest<CasoDias>
{
};

// On the actual calendar the count is the difference plus one. From 31 to 1 January DiasEntre
// drops the sign, 30 + 1 = 31, while DiasEntreConsol keeps it, -30 + 1 = -29. From 18:00 to 06:00
// the next day DiasEntre goes by the dates and gives 2; DiasEntreConsol sees half a day, no full
// one, and gives 1.
TEST_P(DiasEntreTest, CountsDaysOnBothCalendars)
{
    const CasoDias &c = GetParam();
    const QString calendario = QString::fromLatin1(c.calendario);
    EXPECT_EQ(lib.DiasEntre(c.inicio, c.fin, calendario), c.diasEntre);
    EXPECT_EQ(lib.DiasEntreConsol(c.inicio, c.fin, calendario), c.diasEntreConsol);
}

// The commercial counts follow 360 per year, 30 per month, plus the difference in days, plus one,
// after the ends have been moved. From 31 January to 1 March the start becomes 30: 60 + (1 - 30) +
// 1 = 32. From 28 February to 31 March 2023 only the end moves: 30 + (30 - 28) + 1 = 33. From 28
// February 2023 to 28 February 2024 the final one is left out: DiasEntre has 30 and 30 and gives
// 360, DiasEntreConsol has 28 and 30 and gives 362.
INSTANTIATE_TEST_SUITE_P(Cases, DiasEntreTest,
                         ::testing::Values(
                             // Actual calendar: both ends counted; DiasEntreConsol keeps the sign
                             // and the time of day.
                             CasoDias{fecha(2023, 1, 1), fecha(2023, 1, 31), "A", 31, 31},
                             CasoDias{fecha(2023, 1, 31), fecha(2023, 1, 1), "A", 31, -29},
                             CasoDias{fecha(2023, 1, 1), fecha(2023, 1, 1), "A", 1, 1},
                             CasoDias{fechaHora(2023, 1, 1, 18, 0), fechaHora(2023, 1, 2, 6, 0),
                                      "A", 2, 1},
                             CasoDias{fecha(2024, 2, 1), fecha(2024, 3, 1), "Actual", 30, 30},
                             // 16-bit arithmetic: a century does not fit.
                             CasoDias{fecha(1900, 1, 1), fecha(2000, 1, 1), "A",
                                      qint16(36525 - 65536), qint16(36525 - 65536)},
                             // Commercial calendar: months of 30 days.
                             CasoDias{fecha(2023, 1, 1), fecha(2023, 1, 31), "C", 30, 30},
                             CasoDias{fecha(2023, 1, 1), fecha(2023, 12, 31), "C", 360, 360},
                             CasoDias{fecha(2023, 1, 15), fecha(2023, 2, 14), "C", 30, 30},
                             CasoDias{fecha(2023, 1, 31), fecha(2023, 3, 1), "C", 32, 32},
                             CasoDias{fecha(2023, 2, 1), fecha(2023, 2, 28), "C", 30, 30},
                             CasoDias{fecha(2024, 2, 1), fecha(2024, 2, 28), "C", 28, 28},
                             CasoDias{fecha(2024, 2, 1), fecha(2024, 2, 29), "C", 30, 30},
                             // A start in February is not moved to day 30.
                             CasoDias{fecha(2023, 2, 28), fecha(2023, 3, 31), "C", 33, 33},
                             // From the last day of a February to the day before the last of
                             // another: the end moves to its month's end and is not counted; only
                             // DiasEntre moves the start to day 30 as well.
                             CasoDias{fecha(2023, 2, 28), fecha(2024, 2, 28), "C", 360, 362},
                             CasoDias{fecha(2024, 2, 29), fecha(2025, 2, 27), "C", 360, 361},
                             CasoDias{fecha(2023, 2, 28), fecha(2023, 2, 27), "C", 0, 2},
                             // One day earlier the end is no longer the day before the last.
                             CasoDias{fecha(2023, 2, 28), fecha(2024, 2, 27), "C", 360, 360},
                             // Any other calendar letter, lower case included, counts nothing.
                             CasoDias{fecha(2023, 1, 1), fecha(2023, 1, 31), "X", 0, 0},
                             CasoDias{fecha(2023, 1, 1), fecha(2023, 1, 31), "c", 0, 0},
                             CasoDias{fecha(2023, 1, 1), fecha(2023, 1, 31), "", 0, 0}));

// ---- Month names ----------------------------------------------------------------

TEST_F(GnLibreTest, MonthNamesInFullOrAbbreviated)
{
    // Indexed by month less one; the first column is the full name, the second the abbreviation.
    const char *const nombres[12][2] = {
        {"ENERO", "ENE"},      {"FEBRERO", "FEB"}, {"MARZO", "MAR"},     {"ABRIL", "ABR"},
        {"MAYO", "MAY"},       {"JUNIO", "JUN"},   {"JULIO", "JUL"},     {"AGOSTO", "AGO"},
        {"SEPTIEMBRE", "SEP"}, {"OCTUBRE", "OCT"}, {"NOVIEMBRE", "NOV"}, {"DICIEMBRE", "DIC"}};
    for (qint16 mes = 1; mes <= 12; ++mes) {
        EXPECT_EQ(lib.NombreMes(mes, u'C').toStdString(), nombres[mes - 1][0]);
        EXPECT_EQ(lib.NombreMes(mes, u'A').toStdString(), nombres[mes - 1][1]);
        // Only an upper case C asks for the full name; the lower case letter gets the abbreviation
        // and is no error.
        EXPECT_EQ(lib.NombreMes(mes, u'c').toStdString(), nombres[mes - 1][1]);
    }
    // Months outside 1 to 12 give an empty name and no exception, so a caller has to test for the
    // empty text itself.
    for (const qint16 mes : {qint16(0), qint16(13), qint16(-1)}) {
        EXPECT_TRUE(lib.NombreMes(mes, u'C').isEmpty()) << mes;
        EXPECT_TRUE(lib.NombreMes(mes, u'A').isEmpty()) << mes;
    }
}

} // namespace
