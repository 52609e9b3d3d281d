/*
 * Parses, normalises, adds and prints decimal amounts in integer arithmetic alone. Parsing and
 * addition both end in the private constructor, which reduces the result to its smallest form, so
 * the memberwise equality of the class compares values. Steps that could outgrow 128 bits are
 * checked, and failure comes back as an empty optional or false instead of a wrapped number.
 */
#include "export/ImporteExacto.h"

#include <algorithm>
#include <limits>

namespace
{

// 10^38 still fits a signed 128-bit integer; more decimals than that cannot
// be held beside a single integer digit.
constexpr int kMaxDecimales = 38;

// On overflow pValor is left holding a wrapped product, so callers pass a local and drop it when
// this returns false. An exponent of zero leaves the value unchanged and succeeds.
bool MultiplicarPorPotencia(__int128 &pValor, int pInExponente)
{
    for (int i = 0; i < pInExponente; ++i)
        if (__builtin_mul_overflow(pValor, __int128(10), &pValor))
            return false;
    return true;
}

// QChar::isDigit would also accept the digits of other scripts, for which subtracting '0' gives a
// wrong value.
bool EsDigito(QChar pCh)
{
    return pCh >= u'0' && pCh <= u'9';
}

} // namespace

TImporteExacto::TImporteExacto(__int128 pUnidades, int pDecimales)
    : FUnidades(pUnidades), FDecimales(pDecimales)
{
    Normalizar();
}

void TImporteExacto::Normalizar()
{
    // 1500 with 2 decimals becomes 15 with none; 1500 with no decimals stays, since integer zeros
    // are part of the value.
    while (FDecimales > 0 && FUnidades % 10 == 0) {
        FUnidades /= 10;
        --FDecimales;
    }
    if (FUnidades == 0)
        FDecimales = 0;
}

std::optional<TImporteExacto> TImporteExacto::DesdeTexto(const QString &pStTexto,
                                                         QChar pChSeparadorDecimal)
{
    qsizetype lPos = 0;
    const qsizetype lLargo = pStTexto.size();
    const bool lBoNegativo = lLargo > 0 && pStTexto.at(0) == u'-';
    if (lBoNegativo || (lLargo > 0 && pStTexto.at(0) == u'+'))
        ++lPos;

    __int128 lUnidades = 0;
    int lInDecimales = 0;
    int lInDigitos = 0;
    bool lBoEnDecimales = false;
    for (; lPos < lLargo; ++lPos) {
        const QChar lCh = pStTexto.at(lPos);
        if (EsDigito(lCh)) {
            if (!MultiplicarPorPotencia(lUnidades, 1) ||
                __builtin_add_overflow(lUnidades, __int128(lCh.unicode() - u'0'), &lUnidades))
                return std::nullopt;
            ++lInDigitos;
            if (lBoEnDecimales)
                ++lInDecimales;
        } else if (lCh == pChSeparadorDecimal && !lBoEnDecimales) {
            lBoEnDecimales = true;
        } else {
            break;
        }
    }
    // Digits on either side of the separator count, so ",5" and "5," pass while "", "-" and "," do
    // not.
    if (lInDigitos == 0)
        return std::nullopt;

    if (lPos < lLargo) {
        if (pStTexto.at(lPos) != u'E' && pStTexto.at(lPos) != u'e')
            return std::nullopt;
        ++lPos;
        const bool lBoExpNegativo = lPos < lLargo && pStTexto.at(lPos) == u'-';
        if (lBoExpNegativo || (lPos < lLargo && pStTexto.at(lPos) == u'+'))
            ++lPos;
        if (lPos >= lLargo)
            return std::nullopt;
        int lInExponente = 0;
        for (; lPos < lLargo; ++lPos) {
            // The limit is tested before another digit is taken in, so lInExponente ends at 10009
            // at most and cannot overflow.
            if (!EsDigito(pStTexto.at(lPos)) || lInExponente > 1000)
                return std::nullopt;
            lInExponente = lInExponente * 10 + (pStTexto.at(lPos).unicode() - u'0');
        }
        if (lBoExpNegativo) {
            lInDecimales += lInExponente;
        } else {
            // A positive exponent uses up decimals first and only the rest multiplies: "1,25E3" is
            // 125 with 2 decimals, so both go and 125 is multiplied by 10 once, giving 1250.
            const int lInQuitar = std::min(lInDecimales, lInExponente);
            lInDecimales -= lInQuitar;
            if (!MultiplicarPorPotencia(lUnidades, lInExponente - lInQuitar))
                return std::nullopt;
        }
    }
    TImporteExacto lImporte(lBoNegativo ? -lUnidades : lUnidades, lInDecimales);
    // Tested after normalising, so "0E-50" passes as zero while "1E-39" is refused.
    if (lImporte.FDecimales > kMaxDecimales)
        return std::nullopt;
    return lImporte;
}

bool TImporteExacto::Sumar(const TImporteExacto &pImporte)
{
    __int128 lPropias = FUnidades;
    __int128 lAjenas = pImporte.FUnidades;
    const int lInDecimales = std::max(FDecimales, pImporte.FDecimales);
    __int128 lSuma = 0;
    // Both sides are brought to the larger number of decimals: for 1,5 + 0,25, 15 becomes 150, and
    // 150 + 25 = 175 with 2 decimals.
    if (!MultiplicarPorPotencia(lPropias, lInDecimales - FDecimales) ||
        !MultiplicarPorPotencia(lAjenas, lInDecimales - pImporte.FDecimales) ||
        __builtin_add_overflow(lPropias, lAjenas, &lSuma))
        return false;
    *this = TImporteExacto(lSuma, lInDecimales);
    return true;
}

bool TImporteExacto::Restar(const TImporteExacto &pImporte)
{
    // The minimum has no positive counterpart, so the negation below would overflow.
    if (pImporte.FUnidades == std::numeric_limits<__int128>::min())
        return false;
    return Sumar(TImporteExacto(-pImporte.FUnidades, pImporte.FDecimales));
}

QString TImporteExacto::Texto(QChar pChSeparadorDecimal) const
{
    // Digits of the magnitude, least significant first; the most negative
    // value has no positive twin, so each digit is taken with its sign.
    QString lStDigitos;
    __int128 lResto = FUnidades;
    do {
        const int lInDigito = int(lResto % 10);
        lStDigitos.append(QChar(u'0' + (lInDigito < 0 ? -lInDigito : lInDigito)));
        lResto /= 10;
    } while (lResto != 0);
    // Pads until an integer digit stands before the separator: -7 with 2 decimals goes from "7" to
    // "700", is reversed to "007" and ends as "-0,07".
    while (lStDigitos.size() <= FDecimales)
        lStDigitos.append(u'0');
    std::reverse(lStDigitos.begin(), lStDigitos.end());
    if (FDecimales > 0)
        lStDigitos.insert(lStDigitos.size() - FDecimales, pChSeparadorDecimal);
    return FUnidades < 0 ? u'-' + lStDigitos : lStDigitos;
}
