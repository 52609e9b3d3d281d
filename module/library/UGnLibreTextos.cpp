// Fitting texts to a fixed width and splitting them into words.

#include "library/UGnLibre.h"

#include <algorithm>

QString TDtmGnLibre::CorregirLongitud(qint16 pSmLongitud, const QString &pStCadena,
                                      QChar pChLadoCorte, QChar pChRelleno,
                                      QChar pChAlineacion) const
{
    // A negative width keeps nothing (QString::left/right would keep everything).
    const qsizetype longitud = std::max<qsizetype>(pSmLongitud, 0);
    const qsizetype actual = pStCadena.size();
    if (actual == longitud)
        return pStCadena;
    if (actual > longitud) {
        if (pChLadoCorte == u'D')
            return pStCadena.left(longitud);
        if (pChLadoCorte == u'I')
            return pStCadena.right(longitud);
        return QString();
    }
    const QString relleno(longitud - actual, pChRelleno);
    if (pChAlineacion == u'D')
        return relleno + pStCadena;
    if (pChAlineacion == u'I')
        return pStCadena + relleno;
    return QString();
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString &pStFrase) const
{
    TArrayPalabras palabras;
    for (const QStringView pieza : QStringView(pStFrase).split(u' ')) {
        const QStringView palabra = pieza.trimmed();
        if (!palabra.isEmpty())
            palabras.append(palabra.toString());
    }
    return palabras;
}
