/*
 * Checks the library's three rounding rules on tables of numbers: to a power of ten, to a multiple
 * of a unit, and to two decimals in the Venezuelan way. They treat negative numbers differently,
 * so a case cannot be moved from one table to another without working out its result again.
 */
#include "GnLibreTestSupport.h"

#include "rtl/Exception.h"

namespace
{

// Results of divisions by powers of ten carry binary noise far below this.
constexpr double kTolerancia = 1e-9;

// The power names the last place kept: 1 rounds to tens, 0 to units and -2 to hundredths.
struct CasoPotencia {
    long double numero;
    qint16 potencia;
    double esperado;
};

class RedondearFloatTest : public GnLibreTablaTest<CasoPotencia>
{
};

TEST_P(RedondearFloatTest, RoundsHalfUpToThePowerOfTen)
{
    const CasoPotencia &c = GetParam();
    EXPECT_NEAR(double(lib.RedondearFloat(c.numero, c.potencia)), c.esperado, kTolerancia);
}

// For 1235 and power 1 the quotient is 123.5, and its half goes up to 124, giving 1240. With -1239
// the quotient -123.9 is cut to -123, giving -1230.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedondearFloatTest,
    ::testing::Values(CasoPotencia{1234.5L, 1, 1230}, CasoPotencia{1235, 1, 1240},
                      CasoPotencia{1234.5L, 0, 1235}, CasoPotencia{1234.49L, 0, 1234},
                      CasoPotencia{1499, 3, 1000}, CasoPotencia{1500, 3, 2000},
                      CasoPotencia{1234.567L, -2, 1234.57}, CasoPotencia{1234.564L, -2, 1234.56},
                      CasoPotencia{0.5L, -1, 0.5}, CasoPotencia{0, 2, 0},
                      // Negative numbers are always cut toward zero.
                      CasoPotencia{-1234.5L, 0, -1234}, CasoPotencia{-1239, 1, -1230},
                      CasoPotencia{-1234.567L, -2, -1234.56}));

struct CasoValor {
    long double numero;
    qint32 unidad;
    TTipoRedondeo tipo;
    long double esperado;
};

class RedondearValorTest : public GnLibreTablaTest<CasoValor>
{
};

TEST_P(RedondearValorTest, RoundsPositiveNumbersToAMultiple)
{
    const CasoValor &c = GetParam();
    // Exact: a number left alone comes back bit for bit.
    EXPECT_EQ(lib.RedondearValor(c.numero, c.unidad, c.tipo), c.esperado)
        << double(c.numero) << " to " << c.unidad << " mode " << c.tipo;
}

// In normal mode half a unit goes up: 1025 leaves 25 over 1000, exactly half of 50, and becomes
// 1050, while 1024.99 falls back to 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedondearValorTest,
    ::testing::Values(
        CasoValor{1001, 50, trPorArriba, 1050}, CasoValor{1001, 50, trPorAbajo, 1000},
        CasoValor{1001, 50, trNormal, 1000}, CasoValor{1025, 50, trNormal, 1050},
        CasoValor{1024.99L, 50, trNormal, 1000}, CasoValor{1001.5L, 1, trNormal, 1002},
        CasoValor{1001.5L, 1, trPorAbajo, 1001}, CasoValor{1001.25L, 1, trPorArriba, 1002},
        CasoValor{123456789.01L, 100, trPorArriba, 123456800},
        // Multiples and negative numbers come back unchanged.
        CasoValor{1000, 50, trPorArriba, 1000}, CasoValor{0, 50, trPorArriba, 0},
        CasoValor{-1001, 50, trPorArriba, -1001}, CasoValor{-1001, 50, trPorAbajo, -1001},
        CasoValor{-1001, 50, trNormal, -1001}, CasoValor{-0.3L, 1, trPorArriba, -0.3L}));

TEST_F(GnLibreTest, RoundingToAZeroUnitIsRefused)
{
    // No multiple of zero can be found, so the call must raise an error rather than return a
    // number.
    EXPECT_THROW(lib.RedondearValor(1001, 0, trNormal), rtl::Exception);
}

TEST_F(GnLibreTest, VenezuelanRoundingLooksAtTheThirdDecimal)
{
    // 2.3449 gives 2.35 and 2.3441 gives 2.34, as if rounded first to three decimals (2.345 and
    // 2.344) and then to two. Negative numbers mirror the positive ones here.
    const std::pair<long double, double> casos[] = {
        {2.344L, 2.34}, {2.345L, 2.35}, {2.3449L, 2.35},  {2.3441L, 2.34},
        {2.355L, 2.36}, {2.995L, 3.0},  {1.005L, 1.01},   {1.2L, 1.2},
        {10, 10},       {0, 0},         {-2.345L, -2.35}, {-2.344L, -2.34}};
    for (const auto &[numero, esperado] : casos)
        EXPECT_NEAR(double(lib.RedondearVenez(numero)), esperado, kTolerancia) << double(numero);
}

} // namespace
