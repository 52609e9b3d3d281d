#include "GnLibreTestSupport.h"

namespace
{

struct CasoLongitud {
    qint16 longitud;
    const char *cadena;
    char corte;
    char relleno;
    char alineacion;
    const char *esperado;
};

class CorregirLongitudTest : public GnLibreTablaTest<CasoLongitud>
{
};

TEST_P(CorregirLongitudTest, FitsTheValueToTheWidth)
{
    const CasoLongitud &c = GetParam();
    EXPECT_EQ(lib.CorregirLongitud(c.longitud, QString::fromUtf8(c.cadena), QChar(c.corte),
                                   QChar(c.relleno), QChar(c.alineacion))
                  .toStdString(),
              c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorregirLongitudTest,
    ::testing::Values(
        // Shorter: filled on the side the alignment leaves free.
        CasoLongitud{4, "12", 'D', '0', 'D', "0012"}, CasoLongitud{4, "12", 'D', '0', 'I', "1200"},
        CasoLongitud{8, "", 'D', ' ', 'I', "        "},
        // Longer: cut at the right ("D") or the left ("I") end.
        CasoLongitud{3, "ABCDE", 'D', ' ', 'I', "ABC"},
        CasoLongitud{3, "ABCDE", 'I', ' ', 'I', "CDE"},
        CasoLongitud{3, "ÑANDÚ", 'I', ' ', 'I', "NDÚ"},
        // Trailing blanks are part of the value.
        CasoLongitud{3, "ab  ", 'D', ' ', 'I', "ab "},
        CasoLongitud{6, "ab  ", 'D', '*', 'I', "ab  **"},
        // Equal length: unchanged whatever the letters.
        CasoLongitud{5, "ABCDE", 'X', ' ', 'X', "ABCDE"},
        // Letters other than "D" and "I" (lower case included) give nothing.
        CasoLongitud{8, "", 'D', ' ', 'X', ""}, CasoLongitud{4, "12", 'D', '0', 'd', ""},
        CasoLongitud{3, "ABCDE", 'X', ' ', 'I', ""}, CasoLongitud{3, "ABCDE", 'i', ' ', 'I', ""},
        // No width keeps nothing.
        CasoLongitud{0, "AB", 'D', ' ', 'I', ""}, CasoLongitud{-1, "AB", 'D', ' ', 'I', ""},
        CasoLongitud{-1, "AB", 'I', ' ', 'I', ""}));

struct CasoPalabras {
    const char *frase;
    std::vector<const char *> palabras;
};

class SepararPalabrasTest : public GnLibreTablaTest<CasoPalabras>
{
};

TEST_P(SepararPalabrasTest, SplitsAtBlanksOnly)
{
    const CasoPalabras &c = GetParam();
    QStringList esperadas;
    for (const char *palabra : c.palabras)
        esperadas << QString::fromUtf8(palabra);
    EXPECT_EQ(lib.SepararPalabras(QString::fromUtf8(c.frase)).join(u'|').toStdString(),
              esperadas.join(u'|').toStdString());
    EXPECT_EQ(lib.SepararPalabras(QString::fromUtf8(c.frase)).size(), esperadas.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, SepararPalabrasTest,
                         ::testing::Values(CasoPalabras{"  A   B", {"A", "B"}},
                                           CasoPalabras{"último año ", {"último", "año"}},
                                           CasoPalabras{"", {}}, CasoPalabras{"    ", {}},
                                           // Tabs and line breaks stay inside a word...
                                           CasoPalabras{"A\tB C\nD", {"A\tB", "C\nD"}},
                                           // ...but are trimmed from its ends.
                                           CasoPalabras{" \tA\r\n B ", {"A", "B"}},
                                           CasoPalabras{"\t \n", {}}));

} // namespace
