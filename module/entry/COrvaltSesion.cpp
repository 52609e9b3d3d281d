/*
 * Spreads the host's arguments over the session globals, splitting two that hold several values.
 * The condition text is cut into tokens, kept in gLstParametros, and replaced by its AND clause;
 * the last argument becomes the client's version and date. The element at index 0 is not used
 * here.
 */
#include "entry/COrvaltSesion.h"

#include "export/IdentidadServidores.h"

void AsignarArgumentosSesion(const TArgumentosEntrada &pArArgumentos)
{
    gStServidor = pArArgumentos[3];
    gStUsuarioMenu = pArArgumentos[4];
    gStDatoSesion = pArArgumentos[5];
    gStEmpresaTipo = pArArgumentos[6];
    gStCondicion = pArArgumentos[7];
    gStSesionMenu = pArArgumentos[2];
    if (!gStCondicion.trimmed().isEmpty())
        SepararParametros(gStCondicion);
    gStTipoConexion = pArArgumentos[1];
    AsignarIdentidadServidores();
    SepararVersionFecha(pArArgumentos[8]);
}

namespace
{

// Removes the first occurrence of pStParte from pStTexto.
void QuitarPrimeraAparicion(QString &pStTexto, const QString &pStParte)
{
    if (pStParte.isEmpty())
        return;
    const qsizetype lInPosicion = pStTexto.indexOf(pStParte);
    if (lInPosicion >= 0)
        pStTexto.remove(lInPosicion, pStParte.size());
}

// Takes the next token off the front of pStTexto into pLstTokens: a word up
// to the next blank, or a phrase between double quotes.
void TomarToken(QString &pStTexto, QStringList &pLstTokens)
{
    QString lStPalabra;
    // The loop walks the same string that the branches shorten, so each of them returns right
    // after changing it.
    for (const QChar lChActual : std::as_const(pStTexto)) {
        if (lChActual != u' ' && lChActual != u'"')
            lStPalabra += lChActual;
        // The comparison ends the last word, which has no blank after it.
        if (lChActual == u' ' || lStPalabra.trimmed() == pStTexto.trimmed()) {
            pLstTokens.append(lStPalabra.trimmed());
            QuitarPrimeraAparicion(pStTexto, lStPalabra);
            pStTexto = pStTexto.trimmed();
            return;
        }
        if (lChActual == u'"') {
            pStTexto.remove(0, 1);
            const qsizetype lInCierre = pStTexto.indexOf(u'"');
            pLstTokens.append(lInCierre < 0 ? QString() : pStTexto.left(lInCierre).trimmed());
            pStTexto = pStTexto.mid(lInCierre + 1).trimmed();
            return;
        }
    }
}

} // namespace

void SepararParametros(QString &pStTexto)
{
    QStringList &lLstTokens = gLstParametros.emplace();
    while (!pStTexto.trimmed().isEmpty())
        TomarToken(pStTexto, lLstTokens);
    // Walks backwards so that removals do not shift the indexes still to visit. Tokens starting
    // with AND, in upper or lower case, all leave the list and the first in the text wins; with
    // none, pStTexto stays empty. For 5 "AND A=1" 7 the list ends as 5, 7 and pStTexto as AND A=1.
    for (qsizetype i = lLstTokens.size() - 1; i >= 0; --i) {
        if (lLstTokens.at(i).toUpper().startsWith(QLatin1String("AND"))) {
            pStTexto = lLstTokens.at(i);
            lLstTokens.removeAt(i);
        }
    }
}

void SepararVersionFecha(const QString &pStVersionFecha)
{
    const qsizetype lInPrimero = pStVersionFecha.indexOf(u';');
    if (lInPrimero < 0) {
        gStVersionCliente = pStVersionFecha;
        gStFechaCliente.clear();
        return;
    }
    gStVersionCliente = pStVersionFecha.left(lInPrimero);
    const QString lStResto = pStVersionFecha.mid(lInPrimero + 1);
    const qsizetype lInSegundo = lStResto.indexOf(u';');
    // "1.2;F;x" gives version 1.2 and date F; what follows the second semicolon is dropped.
    gStFechaCliente = lInSegundo < 0 ? lStResto : lStResto.left(lInSegundo);
}
