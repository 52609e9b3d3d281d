// Fitting texts to a fixed width and splitting them into words.

#include "library/UGnLibre.h"

#include <algorithm>

QString TDtmGnLibre::CorregirLongitud(qint16 pSmLongitud, const QString &pStCadena,
                                      QChar pChLadoCorte, QChar pChRelleno,
                                      QChar pChAlineacion) const
{
    // Returns the text itself when it already fits. A negative width never equals a size, so it
    // goes on to the clamping in AgregarLongitudCorregida.
    if (pStCadena.size() == pSmLongitud)
        return pStCadena;
    QString resultado;
    AgregarLongitudCorregida(resultado, pSmLongitud, pStCadena, pChLadoCorte, pChRelleno,
                             pChAlineacion);
    return resultado;
}

// Appends to pStDestino in place, without an intermediate string. pStCadena must not view
// pStDestino itself, since growing that string may move its characters.
void TDtmGnLibre::AgregarLongitudCorregida(QString &pStDestino, qint16 pSmLongitud,
                                           QStringView pStCadena, QChar pChLadoCorte,
                                           QChar pChRelleno, QChar pChAlineacion)
{
    // A negative width keeps nothing (QString::left/right would keep everything).
    const qsizetype longitud = std::max<qsizetype>(pSmLongitud, 0);
    const qsizetype actual = pStCadena.size();
    if (actual == longitud) {
        pStDestino.append(pStCadena);
    } else if (actual > longitud) {
        // The code names the side cut off: "ABCDE" to 3 gives "ABC" with D and "CDE" with I.
        // Another code appends nothing.
        if (pChLadoCorte == u'D')
            pStDestino.append(pStCadena.left(longitud));
        else if (pChLadoCorte == u'I')
            pStDestino.append(pStCadena.right(longitud));
    } else if (pChAlineacion == u'D') {
        // Growing the string first puts the filler on the left: "AB" to 5 with * becomes "***AB",
        // and "AB***" with I.
        pStDestino.resize(pStDestino.size() + longitud - actual, pChRelleno);
        pStDestino.append(pStCadena);
    } else if (pChAlineacion == u'I') {
        pStDestino.append(pStCadena);
        pStDestino.resize(pStDestino.size() + longitud - actual, pChRelleno);
    }
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString &pStFrase) const
{
    TArrayPalabras palabras;
    // Repeated spaces give empty pieces, which are dropped. Only the space separates words: a tab
    // inside a piece stays, one at its ends is trimmed.
    for (const QStringView pieza : QStringView(pStFrase).split(u' ')) {
        const QStringView palabra = pieza.trimmed();
        if (!palabra.isEmpty())
            palabras.append(palabra.toString());
    }
    return palabras;
}
