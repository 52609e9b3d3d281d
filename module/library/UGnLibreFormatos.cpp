// Number and date formatting with the process's format settings, and the
// number and date tests of variants.

#include "library/UGnLibre.h"
#include "library/UGnLibreAuxiliar.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <algorithm>
#include <cmath>

namespace
{

// True when pConversion completes, false when it raises an Error.
template <typename Error, typename Conversion> bool convierte(Conversion pConversion)
{
    try {
        pConversion();
        return true;
    } catch (const Error &) {
        return false;
    }
}

} // namespace

long double TDtmGnLibre::FormatearFloat(const QString &pStFormato, long double pExNumero) const
{
    return rtl::strToFloat(rtl::formatFloat(pStFormato, double(pExNumero)));
}

QString TDtmGnLibre::FStFormatearFlotante(long double PExValFlot) const
{
    QString texto = rtl::floatToStr(double(PExValFlot));
    const qsizetype coma = texto.indexOf(u',');
    if (coma >= 0)
        texto[coma] = u'.';
    return texto;
}

QString TDtmGnLibre::FormatFloatDef(const QString &Format, const rtl::Variant &Value,
                                    long double Default) const
{
    const double numero = EsNumero(Value) ? Value.toDouble() : double(Default);
    return rtl::formatFloat(Format, numero);
}

QString TDtmGnLibre::FormatearNumero(long double pExNumero, const QString &pStSeparador,
                                     qint16 pSmDecimales) const
{
    static const QString kEntero = QStringLiteral("0");
    // Integer and decimals are written from the magnitude and the sign put in
    // front of both, so that -5.25 reads -5,25 and -0.25 reads -0,25.
    const long double magnitud = std::fabs(pExNumero);
    long double entero = std::trunc(magnitud);
    QString decimales =
        rtl::formatFloat(kEntero, double((magnitud - entero) * potenciaDiez(pSmDecimales)));
    if (decimales != kEntero) {
        if (decimales.size() > std::max<int>(pSmDecimales, 0)) {
            // The decimals rounded up to a whole unit: 5.999 with two decimals is 6.
            entero += 1;
            decimales = kEntero;
        } else {
            decimales = CorregirLongitud(pSmDecimales, decimales, u'D', u'0', u'D');
        }
    }
    QString texto = rtl::formatFloat(kEntero, double(entero));
    if (pExNumero < 0 && (entero != 0 || decimales != kEntero))
        texto.prepend(u'-');
    return texto + pStSeparador + decimales;
}

QString TDtmGnLibre::FormatearFecha(rtl::DateTime pTDFecha, const QString &pStFormato) const
{
    return rtl::formatDateTime(pStFormato.toLower(), pTDFecha);
}

bool TDtmGnLibre::EsFecha(const rtl::Variant &pVrFecha) const
{
    // Only a failed variant conversion means "no date"; other errors propagate.
    return convierte<rtl::VariantError>([&] { pVrFecha.toDateTime(); });
}

bool TDtmGnLibre::EsNumero(const rtl::Variant &pVrNumero) const
{
    return convierte<std::exception>([&] { pVrNumero.toDouble(); });
}
