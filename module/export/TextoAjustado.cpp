/*
 * Replaces the characters that would break an export line and keeps notes of what was changed,
 * which it can also put into words. QuitarRupturas changes the text itself, while
 * AnotarSinPaginaDeCodigos only notes characters at positions its caller found. Both record
 * through AnotarAjuste, which merges repeats within the list the caller passes, and
 * DescripcionDelAjuste later turns one note into a phrase.
 */
#include "export/TextoAjustado.h"

namespace
{

// Control characters (C0, DEL, C1) and the line and paragraph separators:
// a reader of the file may take any of them for the end of a line.
bool RompeLaLinea(char16_t pCaracter)
{
    return pCaracter < 0x20 || (pCaracter >= 0x7f && pCaracter <= 0x9f) || pCaracter == 0x2028 ||
           pCaracter == 0x2029;
}

QString NombreDeControl(char32_t pCaracter)
{
    switch (pCaracter) {
    case 0x09:
        return QStringLiteral("tabulador");
    case 0x0a:
        return QStringLiteral("salto de línea");
    case 0x0d:
        return QStringLiteral("retorno de carro");
    case 0x2028:
        return QStringLiteral("separador de línea");
    case 0x2029:
        return QStringLiteral("separador de párrafo");
    default:
        return QStringLiteral("carácter de control");
    }
}

// The character in quotes when it can be seen, else its code point.
QString Visible(char32_t pCaracter)
{
    // A blank is printable but could not be recognised between quotes, so it is given as U+0020.
    if (!QChar::isPrint(pCaracter) || pCaracter == u' ')
        return PuntoDeCodigo(pCaracter);
    return u'"' + QString::fromUcs4(&pCaracter, 1) + u'"';
}

} // namespace

void AnotarAjuste(TAjustesDeTexto &pAjustes, const char *pStCampo, char32_t pCaracter,
                  TTextoAjustado::TMotivo pMotivo)
{
    for (TTextoAjustado &lAjuste : pAjustes) {
        // Character, reason and field must all match: the same tab in two fields makes two notes,
        // twice in one field makes one note with veces at 2.
        if (lAjuste.caracter == pCaracter && lAjuste.motivo == pMotivo &&
            lAjuste.campo == QLatin1StringView(pStCampo)) {
            ++lAjuste.veces;
            return;
        }
    }
    pAjustes.append({QString::fromLatin1(pStCampo), pCaracter, pMotivo, 1});
}

void QuitarRupturas(QString &pStTexto, qsizetype pInDesde, qsizetype pInHasta, QChar pChSeparador,
                    const char *pStCampo, TAjustesDeTexto &pAjustes)
{
    const char16_t lSeparador = pChSeparador.unicode();
    for (qsizetype i = pInDesde; i < pInHasta; ++i) {
        const char16_t lCaracter = pStTexto.constData()[i].unicode();
        // The separator is tested before the control characters, so a tab that separates columns
        // is noted as Separador, not as Control. With no separator (null), a null character in the
        // text still counts as a control character.
        const bool lBoSeparador = lSeparador != 0 && lCaracter == lSeparador;
        if (!lBoSeparador && !RompeLaLinea(lCaracter))
            continue;
        AnotarAjuste(pAjustes, pStCampo, lCaracter,
                     lBoSeparador ? TTextoAjustado::TMotivo::Separador
                                  : TTextoAjustado::TMotivo::Control);
        // One character for one, so the length and the bounds of the range stay valid during the
        // loop.
        pStTexto[i] = u' ';
    }
}

void AnotarSinPaginaDeCodigos(TAjustesDeTexto &pAjustes, QStringView pStTexto,
                              const QList<qsizetype> &pPosiciones, qsizetype pInDesde,
                              qsizetype pInHasta, const char *pStCampo)
{
    for (const qsizetype lInPosicion : pPosiciones) {
        // The positions may cover more than this field; those outside the range, whose end is
        // exclusive, are skipped.
        if (lInPosicion < pInDesde || lInPosicion >= pInHasta)
            continue;
        char32_t lCaracter = pStTexto[lInPosicion].unicode();
        // A character beyond U+FFFF takes two positions and is noted whole from its first half:
        // D83D followed by DE00 becomes U+1F600.
        if (QChar::isHighSurrogate(lCaracter) && lInPosicion + 1 < pStTexto.size() &&
            pStTexto[lInPosicion + 1].isLowSurrogate())
            lCaracter = QChar::surrogateToUcs4(pStTexto[lInPosicion], pStTexto[lInPosicion + 1]);
        AnotarAjuste(pAjustes, pStCampo, lCaracter, TTextoAjustado::TMotivo::PaginaCodigos);
    }
}

QString PuntoDeCodigo(char32_t pCaracter)
{
    // Four digits are the minimum, not the limit: 0x0A gives "U+000A" and 0x1F600 gives "U+1F600".
    return QStringLiteral("U+%1").arg(uint(pCaracter), 4, 16, QLatin1Char('0')).toUpper();
}

QString DescripcionDelAjuste(const TTextoAjustado &pAjuste)
{
    QString lStTexto;
    switch (pAjuste.motivo) {
    case TTextoAjustado::TMotivo::Control:
        lStTexto = NombreDeControl(pAjuste.caracter) + u' ' + PuntoDeCodigo(pAjuste.caracter) +
                   QStringLiteral(" por un blanco");
        break;
    case TTextoAjustado::TMotivo::Separador:
        lStTexto = QStringLiteral("separador %1 por un blanco").arg(Visible(pAjuste.caracter));
        break;
    case TTextoAjustado::TMotivo::PaginaCodigos:
        lStTexto = Visible(pAjuste.caracter);
        // Visible answers in quotes or with the code point itself; the code point is added only in
        // the first case, or it would appear twice.
        if (lStTexto.startsWith(u'"'))
            lStTexto += QStringLiteral(" (") + PuntoDeCodigo(pAjuste.caracter) + u')';
        lStTexto += QStringLiteral(" por \"?\" (no cabe en la página de códigos)");
        break;
    }
    if (pAjuste.veces > 1)
        lStTexto += QStringLiteral(" (%1 veces)").arg(pAjuste.veces);
    return lStTexto;
}
