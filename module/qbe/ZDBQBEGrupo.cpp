/*
 * Decides whether a typed SQL condition stays inside the parentheses put around it. The scan
 * itself is db::groupEscape; its verdict becomes a Spanish reason, and an empty reason means the
 * text is accepted. AgruparCondicion normalises a free condition before the scan, while
 * MotivoCondicionFueraDeGrupo takes one already composed with its parentheses.
 */
#include "qbe/ZDBQBEGrupo.h"

#include "db/SqlFragment.h"

namespace
{

// The text starts with the word (in any case) and the word ends there.
bool EmpiezaConPalabra(const QString &pStTexto, QLatin1String pStPalabra)
{
    if (!pStTexto.startsWith(pStPalabra, Qt::CaseInsensitive))
        return false;
    if (pStTexto.size() == pStPalabra.size())
        return true;
    const QChar siguiente = pStTexto.at(pStPalabra.size());
    return !siguiente.isLetterOrNumber() && siguiente != u'_';
}

} // namespace

QString MotivoFueraDeGrupo(const QString &pStTexto)
{
    switch (db::groupEscape(pStTexto)) {
    case db::GroupEscape::None:
        return {};
    case db::GroupEscape::OpenQuote:
        return QStringLiteral("tiene comillas sin cerrar");
    case db::GroupEscape::Comment:
        return QStringLiteral("tiene un comentario (-- o /*)");
    case db::GroupEscape::Semicolon:
        return QStringLiteral("tiene un punto y coma");
    case db::GroupEscape::ClosingParenthesis:
        return QStringLiteral("tiene un paréntesis de cierre que no abrió");
    case db::GroupEscape::OpenParenthesis:
        return QStringLiteral("tiene un paréntesis sin cerrar");
    case db::GroupEscape::EngineQuote:
        return QStringLiteral(
            "tiene un carácter que un motor lee como comilla (`, [, ], $ o E'...')");
    }
    return {};
}

QString MotivoCondicionFueraDeGrupo(const QString &pStCondicion)
{
    if (!pStCondicion.startsWith(u'(') || !pStCondicion.endsWith(u')'))
        return QStringLiteral("no queda entre paréntesis");
    // Only the inside is scanned, so "(A) OR (B)" is refused: "A) OR (B" closes a parenthesis it
    // never opened. The test above guarantees two characters, so the length is never negative.
    return MotivoFueraDeGrupo(pStCondicion.mid(1, pStCondicion.size() - 2));
}

TCondicionAgrupada AgruparCondicion(const QString &pStCondicion)
{
    QString condicion = pStCondicion.trimmed();
    // The whole-word test keeps a column such as ANDEN intact. A lone "AND" leaves nothing, and
    // both result fields stay empty.
    if (EmpiezaConPalabra(condicion, QLatin1String("AND")))
        condicion = condicion.mid(3).trimmed();
    TCondicionAgrupada resultado;
    if (condicion.isEmpty())
        return resultado;
    if (EmpiezaConPalabra(condicion, QLatin1String("OR")))
        resultado.Motivo = QStringLiteral("empieza con OR");
    else
        resultado.Motivo = MotivoFueraDeGrupo(condicion);
    if (resultado.Motivo.isEmpty())
        resultado.Clausula = QStringLiteral(" AND (") + condicion + u')';
    return resultado;
}
