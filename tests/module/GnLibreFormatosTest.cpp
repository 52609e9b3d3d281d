/*
 * Checks how lib turns numbers, dates and variants into text, and which variants it accepts as a
 * number or a date. Separators come from the settings held in rtl::formatSettings(), which every
 * test here shares; two tests assign them in a loop to prove that their results do not depend on
 * the decimal separator. Other expected texts, such as those of FormatFloatDef, are written with a
 * decimal comma and hold only under settings that use one. FormatearNumero is different, as its
 * caller passes the separator.
 */
#include "GnLibreTestSupport.h"

#include "rtl/Exception.h"

#include <optional>

namespace
{

// Both separators are replaced together, so that the decimal and the thousands character stay
// distinct.
rtl::FormatSettings conPunto()
{
    rtl::FormatSettings ajustes = rtl::FormatSettings::spanish();
    ajustes.decimalSeparator = u'.';
    ajustes.thousandSeparator = u',';
    return ajustes;
}

TEST_F(GnLibreTest, FormatearFloatReadsTheFormattedNumberBack)
{
    struct Caso {
        const char *patron;
        long double numero;
        std::optional<double> esperado; // none: the text is no plain number
    };
    // Halves round away from zero: 2.5 gives 3 and -1.25 gives -1.3. The patterns without a result
    // write something that cannot be read back: a thousands separator, a literal unit, or, for
    // "#.##" with 0.004, no obligatory digit at all. "0.##" keeps its zero and so still reads as
    // 0.
    const Caso casos[] = {{"0.00", 1234.567L, 1234.57},
                          {"0", 2.5L, 3.0},
                          {"0.0", -1.25L, -1.3},
                          {"0.##", 0.004L, 0.0},
                          {"00#", 7, 7.0},
                          {"#,##0.00", 1234.5L, std::nullopt},
                          {"0\" KB\"", 2, std::nullopt},
                          {"#.##", 0.004L, std::nullopt},
                          {"0.00E+00", 1500, 1500.0}};
    for (const rtl::FormatSettings &ajustes : {rtl::FormatSettings::spanish(), conPunto()}) {
        // Writing and reading back both happen under these settings, so the number must come out
        // the same with a comma and with a point.
        rtl::formatSettings() = ajustes;
        for (const Caso &c : casos) {
            const QString patron = QString::fromUtf8(c.patron);
            if (c.esperado)
                EXPECT_DOUBLE_EQ(double(lib.FormatearFloat(patron, c.numero)), *c.esperado)
                    << c.patron << " decimal " << ajustes.decimalSeparator.toLatin1();
            else
                EXPECT_THROW(lib.FormatearFloat(patron, c.numero), rtl::ConversionError)
                    << c.patron << " decimal " << ajustes.decimalSeparator.toLatin1();
        }
    }
}

TEST_F(GnLibreTest, FStFormatearFlotanteWritesADecimalPointUnderEitherSeparator)
{
    // The text has at most 15 significant digits, as one third shows, no thousands separator, and
    // an exponent for very small values.
    const std::pair<long double, const char *> casos[] = {{2.5L, "2.5"},
                                                          {1500, "1500"},
                                                          {1234.5L, "1234.5"},
                                                          {-0.000015L, "-1.5E-5"},
                                                          {1.0L / 3, "0.333333333333333"},
                                                          {0, "0"}};
    for (const rtl::FormatSettings &ajustes : {rtl::FormatSettings::spanish(), conPunto()}) {
        rtl::formatSettings() = ajustes;
        for (const auto &[numero, texto] : casos)
            EXPECT_EQ(lib.FStFormatearFlotante(numero).toStdString(), texto)
                << "decimal " << ajustes.decimalSeparator.toLatin1();
    }
}

TEST_F(GnLibreTest, FormatFloatDefFallsBackToTheDefaultForNonNumbers)
{
    struct Caso {
        rtl::Variant valor;
        const char *texto;
    };
    // Null, an array and a text that is no number take the default 9.75, but an unassigned variant
    // does not: it converts to zero and gives "0,00". The text "2,25" is read with the decimal
    // comma before it is formatted.
    const Caso casos[] = {{rtl::Variant(1.5), "1,50"},    {rtl::Variant(qint16(-3)), "-3,00"},
                          {rtl::Variant("2,25"), "2,25"}, {rtl::Variant("abc"), "9,75"},
                          {rtl::Variant::null(), "9,75"}, {rtl::Variant::array(0, 1), "9,75"},
                          {rtl::Variant(), "0,00"}};
    for (const Caso &c : casos)
        EXPECT_EQ(lib.FormatFloatDef(QStringLiteral("0.00"), c.valor, 9.75L).toStdString(), c.texto)
            << c.valor.typeName().toStdString();
}

struct CasoNumero {
    long double numero;
    const char *separador;
    // The number of decimals to round to. Decimals that are all zero shrink to a single 0 whatever
    // this says, so 5 with two decimals is "5,0", and even with none asked for 5.7 gives "6,0".
    qint16 decimales;
    const char *texto;
};

class FormatearNumeroTest : public GnLibreTablaTest<CasoNumero>
{
};

// Decimals other than zero are filled to the full width on both sides: 5.05 must keep the zero in
// "05", or it would read as 5,5, and 5.5 with three decimals is "5.500". Rounding comes before the
// split: 5.999 to two decimals is 6.00, so the whole part is 6. A value that rounds to zero loses
// its sign, as -0.001 does. An empty separator simply joins the parts, 1234.5 giving "12345".
TEST_P(FormatearNumeroTest, WritesIntegerSeparatorAndDecimals)
{
    const CasoNumero &c = GetParam();
    EXPECT_EQ(
        lib.FormatearNumero(c.numero, QString::fromUtf8(c.separador), c.decimales).toStdString(),
        c.texto);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatearNumeroTest,
    ::testing::Values(CasoNumero{5, ",", 2, "5,0"}, CasoNumero{5.25L, ",", 2, "5,25"},
                      CasoNumero{5.05, ",", 2, "5,05"}, CasoNumero{0.005, ",", 2, "0,01"},
                      CasoNumero{5.5L, ".", 3, "5.500"}, CasoNumero{12.3, ",", 4, "12,3000"},
                      CasoNumero{5.994L, ",", 2, "5,99"}, CasoNumero{1234.5L, "", 1, "12345"},
                      CasoNumero{5.001L, ",", 2, "5,0"}, CasoNumero{1234567, ",", 2, "1234567,0"},
                      // Decimals that round up to a whole unit carry into the integer part.
                      CasoNumero{5.999L, ",", 2, "6,0"}, CasoNumero{5.996L, ",", 2, "6,0"},
                      CasoNumero{5.7L, ",", 0, "6,0"}, CasoNumero{9.96L, ",", 1, "10,0"},
                      // The sign stands once, in front.
                      CasoNumero{-5.25L, ",", 2, "-5,25"}, CasoNumero{-0.25L, ",", 2, "-0,25"},
                      CasoNumero{-5, ",", 2, "-5,0"}, CasoNumero{-0.001L, ",", 2, "0,0"},
                      CasoNumero{-5.999L, ",", 2, "-6,0"}));

TEST_F(GnLibreTest, FormatearFechaTakesThePatternInAnyCase)
{
    const rtl::DateTime dia = fechaHora(2024, 3, 5, 14, 7);
    // Minutes are written NN, since MM means the month in either case. The whole pattern is
    // lower-cased before use, which is why the quoted DE comes out as "de".
    const std::pair<const char *, const char *> casos[] = {{"DD/MM/YYYY", "05/03/2024"},
                                                           {"dd/mm/yyyy", "05/03/2024"},
                                                           {"YYYYMMDD", "20240305"},
                                                           {"Dd-Mm-Yy", "05-03-24"},
                                                           {"DD/MM/YYYY HH:NN", "05/03/2024 14:07"},
                                                           {"YYYYMMDDHHNNSS", "20240305140700"},
                                                           // Quoted text is lower-cased too.
                                                           {"D \"DE\" MMMM", "5 de marzo"}};
    for (const auto &[patron, texto] : casos)
        EXPECT_EQ(lib.FormatearFecha(dia, QString::fromUtf8(patron)).toStdString(), texto)
            << patron;
}

TEST_F(GnLibreTest, EsFechaAndEsNumeroTellWhatAVariantConvertsTo)
{
    struct Caso {
        rtl::Variant valor;
        bool fecha, numero;
    };
    // Dates and numbers convert into each other, so those variants pass both tests, while a text
    // passes only the one its form fits: "2,5" is a number and "05/03/2024" a date. An unassigned
    // variant passes both, null neither.
    const Caso casos[] = {{rtl::Variant(fecha(2024, 3, 5)), true, true},
                          {rtl::Variant(45000.5), true, true},
                          {rtl::Variant(qint16(12)), true, true},
                          {rtl::Variant("2,5"), false, true},
                          {rtl::Variant("05/03/2024"), true, false},
                          {rtl::Variant("abc"), false, false},
                          {rtl::Variant(""), false, false},
                          {rtl::Variant::null(), false, false},
                          {rtl::Variant::array(0, 1), false, false},
                          {rtl::Variant(), true, true}};
    for (const Caso &c : casos) {
        EXPECT_EQ(lib.EsFecha(c.valor), c.fecha) << c.valor.typeName().toStdString();
        EXPECT_EQ(lib.EsNumero(c.valor), c.numero) << c.valor.typeName().toStdString();
    }
}

} // namespace
