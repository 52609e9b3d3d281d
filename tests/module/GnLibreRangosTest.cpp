/*
 * Checks the intersection of two closed ranges given as four variants, using one table of cases
 * for numbers, dates and texts. Each case runs through the library once, and both bounds of the
 * result are compared by type and by value.
 */
#include "GnLibreTestSupport.h"

namespace
{

struct CasoRango {
    rtl::Variant izq1, der1, izq2, der2;
    rtl::Variant inferior, superior; // both null: the ranges do not meet
};

class IntersecRangNumTest : public GnLibreTablaTest<CasoRango>
{
};

TEST_P(IntersecRangNumTest, GivesTheCommonPartOfTwoRanges)
{
    const CasoRango &c = GetParam();
    const TArrayVar r = lib.IntersecRangNum(c.izq1, c.der1, c.izq2, c.der2);
    for (int i = 0; i < 2; ++i) {
        const rtl::Variant &esperado = i == 0 ? c.inferior : c.superior;
        // The type is checked as well as the value, because equal numbers of different types would
        // hide which range the bound came from.
        EXPECT_EQ(r[i].type(), esperado.type()) << "bound " << i;
        EXPECT_TRUE(r[i] == esperado) << "bound " << i << ": " << r[i].toString().toStdString();
    }
}

using V = rtl::Variant;

// The result takes the larger lower bound and the smaller upper one: 1 to 5 with 3 to 8 gives 3 to
// 5. Ends belong to the range, so 1 to 5 with 5 to 8 meets in 5 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersecRangNumTest,
    ::testing::Values(CasoRango{V(1), V(5), V(3), V(8), V(3), V(5)},
                      CasoRango{V(3), V(8), V(1), V(5), V(3), V(5)},
                      CasoRango{V(1), V(8), V(3), V(5), V(3), V(5)},
                      CasoRango{V(1), V(5), V(5), V(8), V(5), V(5)},
                      CasoRango{V(1), V(2), V(3), V(4), V::null(), V::null()},
                      CasoRango{V(3), V(4), V(1), V(2), V::null(), V::null()},
                      // On a tie the second range's bound is taken: here its double.
                      CasoRango{V(qint16(1)), V(qint16(5)), V(1.0), V(5.0), V(1.0), V(5.0)},
                      CasoRango{V(2.5), V(7.25), V(1), V(7), V(2.5), V(7)},
                      CasoRango{V(fecha(2024, 1, 1)), V(fecha(2024, 1, 31)), V(fecha(2024, 1, 15)),
                                V(fecha(2024, 2, 15)), V(fecha(2024, 1, 15)),
                                V(fecha(2024, 1, 31))},
                      CasoRango{V("A"), V("M"), V("F"), V("Z"), V("F"), V("M")},
                      CasoRango{V("A"), V("C"), V("D"), V("Z"), V::null(), V::null()}));

} // namespace
