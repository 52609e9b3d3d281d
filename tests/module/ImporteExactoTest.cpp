// Exact decimal amounts from the texts of the export line and their sums.

#include "export/ImporteExacto.h"

#include <QList>

#include <gtest/gtest.h>

namespace
{

// Reads a text with a decimal comma and writes it back with one, so each case checks the reading
// and the written form together. A text that DesdeTexto refuses comes back as "<nada>", which
// keeps a refusal apart from a zero amount.
QString Normal(const QString &pStTexto)
{
    const auto lImporte = TImporteExacto::DesdeTexto(pStTexto, u',');
    return lImporte ? lImporte->Texto(u',') : QStringLiteral("<nada>");
}

TEST(ImporteExactoTest, TextsOfTheLineReadExactly)
{
    const QList<std::pair<const char *, const char *>> lCasos{
        {"1500", "1500"},
        {"1234,5", "1234,5"},
        {"-0,07", "-0,07"},
        {"0,10", "0,1"},
        {"1E15", "1000000000000000"},
        {"1,5E-5", "0,000015"},
        {"-2,5E3", "-2500"},
        {"123456789012345", "123456789012345"},
        {"0", "0"},
        {"-0", "0"},
        // What is no finite amount, or no amount at all.
        {"NAN", "<nada>"},
        {"INF", "<nada>"},
        {"", "<nada>"},
        {"1,2,3", "<nada>"},
        {"1.5", "<nada>"},
        {"1E", "<nada>"},
        {"1E400", "<nada>"},
        {"1E-50", "<nada>"},
    };
    for (const auto &[lStTexto, lStEsperado] : lCasos)
        EXPECT_EQ(Normal(QString::fromUtf8(lStTexto)), QString::fromUtf8(lStEsperado)) << lStTexto;
}

TEST(ImporteExactoTest, SumsAreDecimalWhereBinaryFloatingPointIsNot)
{
    // In binary floating point 0.1 + 0.2 is 0.30000000000000004 and ten
    // times 0.1 is 0.9999999999999999.
    ASSERT_NE(0.1 + 0.2, 0.3);
    TImporteExacto lSuma;
    ASSERT_TRUE(lSuma.Sumar(*TImporteExacto::DesdeTexto("0,1", u',')));
    ASSERT_TRUE(lSuma.Sumar(*TImporteExacto::DesdeTexto("0,2", u',')));
    EXPECT_EQ(lSuma.Texto(u'.'), "0.3");
    EXPECT_EQ(lSuma, *TImporteExacto::DesdeTexto("0,3", u','));

    TImporteExacto lDiez;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(lDiez.Sumar(*TImporteExacto::DesdeTexto("0,1", u',')));
    // Ten tenths less one must leave exactly zero; with doubles about -1.1E-16 would remain and
    // EsCero could not hold.
    ASSERT_TRUE(lDiez.Restar(*TImporteExacto::DesdeTexto("1", u',')));
    EXPECT_TRUE(lDiez.EsCero());
}

TEST(ImporteExactoTest, ASumThatDoesNotFitLeavesTheAmountAsItWas)
{
    // The loop brings the amount to 17 times 1E37, that is 1.7E38, which still fits; the next sum
    // would be 1.8E38 and is refused.
    auto lGrande = *TImporteExacto::DesdeTexto("1E37", u',');
    const auto lTambien = lGrande;
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(lGrande.Sumar(lTambien));
    const auto lAntes = lGrande;
    EXPECT_FALSE(lGrande.Sumar(lTambien));
    EXPECT_EQ(lGrande, lAntes);
    // Decimals that would push the integer part out of range.
    auto lConDecimales = *TImporteExacto::DesdeTexto("1E20", u',');
    // Each amount can be read alone, but 1E20 written with twenty decimals needs 1E40 units of the
    // last decimal, more than the 1.8E38 refused above.
    EXPECT_FALSE(lConDecimales.Sumar(*TImporteExacto::DesdeTexto("1E-20", u',')));
}

} // namespace
