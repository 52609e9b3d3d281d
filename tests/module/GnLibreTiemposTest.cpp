/*
 * Checks the time helpers of the shared process library: a stopwatch with five slots, the text of
 * an elapsed span and an addition to a time of day. The stopwatch cases read and write the
 * process-wide array gArCronometros directly, so their fixture saves it before each test and puts
 * it back afterwards. The other two groups are tables of cases run through the fixture's library
 * instance, with results compared as text so that a failure shows what came back.
 */
#include "GnLibreTestSupport.h"

#include "rtl/Exception.h"

#include <optional>

namespace
{

// ---- Stopwatch ----------------------------------------------------------------

class CronometroTest : public GnLibreTest
{
protected:
    void SetUp() override
    {
        GnLibreTest::SetUp();
        m_ranuras = gArCronometros;
    }
    // Undoes SetUp in reverse order: the slots first, then the format settings kept by the base
    // fixture.
    void TearDown() override
    {
        gArCronometros = m_ranuras;
        GnLibreTest::TearDown();
    }

private:
    std::array<rtl::DateTime, 5> m_ranuras;
};

TEST_F(CronometroTest, StartStoresTheMomentInItsOwnSlot)
{
    // The marker 7 lies far from the current moment, so a start written to a wrong slot shows up
    // in the loop below.
    gArCronometros.fill(rtl::DateTime(7));
    const double antes = rtl::DateTime::now();
    const rtl::DateTime inicio = lib.Cronometro(2, u'I');
    const double despues = rtl::DateTime::now();
    EXPECT_GE(inicio.value(), antes);
    EXPECT_LE(inicio.value(), despues);
    // Callers number the slots from 1 and the array counts from 0, so slot 2 is element 1.
    EXPECT_EQ(gArCronometros[1].value(), inicio.value());
    for (const int otra : {0, 2, 3, 4})
        EXPECT_EQ(gArCronometros[otra].value(), 7.0) << "slot " << otra + 1;

    lib.IniciarCronometro(5);
    EXPECT_GE(gArCronometros[4].value(), inicio.value());
    EXPECT_EQ(gArCronometros[1].value(), inicio.value());
}

TEST_F(CronometroTest, ReadingGivesTheTimeSinceTheSlotsStart)
{
    // Started six hours ago, as another caller of the process may have done.
    const double inicio = rtl::DateTime::now().value() - 0.25;
    gArCronometros[2] = inicio;
    const double antes = rtl::DateTime::now();
    const double porCronometro = lib.Cronometro(3, u'R');
    const double porLectura = lib.GetTiempoCronometro(3);
    const double despues = rtl::DateTime::now();
    // The clock moves between calls, so the readings are checked by their order and not by exact
    // values. Equal neighbours are allowed, as the clock may not have ticked.
    EXPECT_GE(porCronometro, antes - inicio);
    EXPECT_LE(porCronometro, porLectura);
    EXPECT_LE(porLectura, despues - inicio);
    // Reading must not restart the slot.
    EXPECT_EQ(gArCronometros[2].value(), inicio);
}

TEST_F(CronometroTest, RefusesOtherActionsAndSlots)
{
    // The action letters count only in upper case, unlike the units of SumaATiempo, which are
    // taken in both cases.
    for (const QChar accion : {QChar(u'i'), QChar(u'r'), QChar(u'X'), QChar(u' ')}) {
        try {
            lib.Cronometro(1, accion);
            ADD_FAILURE() << "action " << int(accion.unicode()) << " accepted";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Accion inválida para la función Cronometro"));
        }
    }
    const auto ranuras = gArCronometros;
    // 0 and 6 lie just outside the slots 1 to 5, and 255 is the largest quint8. A refused call
    // must leave the array as it was.
    for (const quint8 ranura : {quint8(0), quint8(6), quint8(255)}) {
        EXPECT_THROW(lib.IniciarCronometro(ranura), rtl::Exception) << int(ranura);
        EXPECT_THROW(lib.GetTiempoCronometro(ranura), rtl::Exception) << int(ranura);
    }
    EXPECT_EQ(gArCronometros, ranuras);
}

// ---- Elapsed time -----------------------------------------------------------------

struct CasoLapso {
    rtl::DateTime inicio, fin;
    const char *texto;
};

class TimeEllapsedTest : public GnLibreTablaTest<CasoLapso>
{
};

TEST_P(TimeEllapsedTest, WritesDaysHoursMinutesAndSeconds)
{
    const CasoLapso &c = GetParam();
    EXPECT_EQ(lib.TimeEllapsed(c.inicio, c.fin).toStdString(), c.texto);
}

// A span is a number of days: 1.5 gives 1 day and 0.5 × 24 = 12 hours. Milliseconds left over are
// dropped, not rounded, so 999 ms still reads 0 seconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeEllapsedTest,
    ::testing::Values(CasoLapso{0.0, 1.5, "1D:12H:0M:0S."},
                      CasoLapso{0.0, hora(1, 5, 3), "0D:1H:5M:3S."},
                      CasoLapso{fechaHora(2023, 5, 1, 8, 0),
                                fechaHora(2023, 5, 3, 7, 59) + hora(0, 0, 59), "1D:23H:59M:59S."},
                      CasoLapso{hora(10, 0), hora(10, 0), "0D:0H:0M:0S."},
                      CasoLapso{0.0, hora(0, 0, 0, 999), "0D:0H:0M:0S."},
                      // Spans whose product by the milliseconds of a day falls a hair short
                      // of the whole second.
                      CasoLapso{0.0, hora(0, 0, 11), "0D:0H:0M:11S."},
                      CasoLapso{0.0, hora(0, 1, 1), "0D:0H:1M:1S."},
                      CasoLapso{fechaHora(2023, 5, 1, 8, 0),
                                fechaHora(2023, 5, 1, 8, 0) + hora(0, 0, 29), "0D:0H:0M:29S."}));

// ---- Adding to times --------------------------------------------------------------

struct CasoTiempo {
    qint16 cantidad;
    char unidad;
    rtl::DateTime tiempo;
    std::optional<rtl::DateTime> esperado; // none: a conversion error
};

class SumaATiempoTest : public GnLibreTablaTest<CasoTiempo>
{
};

TEST_P(SumaATiempoTest, AddsToOnePartAndCarriesOverflows)
{
    const CasoTiempo &c = GetParam();
    // The text includes the date, so a result that kept the date of its input would not match.
    if (c.esperado)
        EXPECT_EQ(textoFecha(lib.SumaATiempo(c.cantidad, QChar(c.unidad), c.tiempo)),
                  textoFecha(*c.esperado));
    else
        EXPECT_THROW(lib.SumaATiempo(c.cantidad, QChar(c.unidad), c.tiempo), rtl::ConversionError);
}

// An overflow carries upwards: 90 seconds on 10:59:30 make 120 seconds, which is 2 minutes and 0
// seconds, and 59 + 2 minutes make 11:01:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, SumaATiempoTest,
    ::testing::Values(CasoTiempo{30, 'M', hora(10, 45), hora(11, 15)},
                      CasoTiempo{-30, 'm', hora(10, 45), hora(10, 15)},
                      CasoTiempo{1, 'h', hora(10, 0), hora(11, 0)},
                      CasoTiempo{90, 'S', hora(10, 59, 30), hora(11, 1, 0)},
                      CasoTiempo{1500, 'L', hora(10, 0, 59), hora(10, 1, 0, 500)},
                      CasoTiempo{3600, 'S', hora(22, 59, 59, 1), hora(23, 59, 59, 1)},
                      // An unknown unit adds nothing.
                      CasoTiempo{5, 'X', hora(10, 20, 30, 40), hora(10, 20, 30, 40)},
                      // The date is dropped.
                      CasoTiempo{1, 'H', fechaHora(2023, 5, 1, 12, 0), hora(13, 0)},
                      // A day or more, and a part below zero, are no time of day.
                      CasoTiempo{1, 'H', hora(23, 0), std::nullopt},
                      CasoTiempo{1, 'L', hora(23, 59, 59, 999), std::nullopt},
                      CasoTiempo{-1, 'H', hora(0, 30), std::nullopt},
                      CasoTiempo{-10, 'S', hora(0, 0, 5), std::nullopt},
                      CasoTiempo{-1000, 'L', hora(0, 0, 0, 500), std::nullopt}));

} // namespace
