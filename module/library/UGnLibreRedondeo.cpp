// Rounding of amounts: to a power of ten, to a multiple of a unit, and to two
// decimals with a look at the third.

#include "library/UGnLibre.h"
#include "library/UGnLibreAuxiliar.h"

#include "rtl/Exception.h"

#include <cmath>

namespace
{

// The integer part toward zero, plus one when the fraction is half or more.
// A negative number has a negative fraction and is always cut.
long double enteroMedioArriba(long double pExNumero)
{
    const long double entero = std::trunc(pExNumero);
    return pExNumero - entero >= 0.5L ? entero + 1 : entero;
}

} // namespace

long double TDtmGnLibre::RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) const
{
    const long double factor = potenciaDiez(pSmPotenciaDiez);
    return enteroMedioArriba(pExNumero / factor) * factor;
}

long double TDtmGnLibre::RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo,
                                        TTipoRedondeo pTipoRedondeo) const
{
    // A zero unit would give a NaN result instead of an amount.
    if (pNumeroDeRedondeo == 0)
        throw rtl::Exception(
            QStringLiteral("Número de redondeo cero en la función RedondearValor"));
    const double cociente = double(pNumeroARedondear / pNumeroDeRedondeo);
    const double entero = std::trunc(cociente);
    // Multiples and negative numbers are returned as they came, not as the
    // quotient times the unit, which may differ in the last binary digit.
    if (!(cociente - entero > 0))
        return pNumeroARedondear;
    long double multiplos = entero;
    switch (pTipoRedondeo) {
    case trNormal:
        multiplos = enteroMedioArriba(cociente);
        break;
    case trPorArriba:
        multiplos = entero + 1;
        break;
    case trPorAbajo:
        break;
    }
    return multiplos * pNumeroDeRedondeo;
}

long double TDtmGnLibre::RedondearVenez(long double pExNumero) const
{
    const long double centesimas = (pExNumero - std::trunc(pExNumero)) * 100;
    const long double tercerDecimal =
        std::nearbyint((centesimas - std::trunc(centesimas)) * 10); // halves to even
    if (tercerDecimal >= 5)
        pExNumero = std::trunc(pExNumero) + (std::trunc(centesimas) + 1) / 100;
    const long double y = pExNumero * 100;
    return (std::trunc(y) + std::trunc((y - std::trunc(y)) * 2)) / 100;
}
