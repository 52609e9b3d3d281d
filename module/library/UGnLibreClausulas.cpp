// Cutting and re-ordering statement texts: the condition of a command text,
// and a query re-opened with another sort order.
#include "library/UGnLibre.h"

#include "data/USClientDataSet.h"
#include "data/USQuery.h"

#include "db/SqlFragment.h"
#include "rtl/Exception.h"

namespace
{

// Any ordering expression may follow ORDER BY (functions, NULLS LAST,
// COLLATE, quoted names, CASE ...); only text that would end the statement
// or start another one is refused.
void ValidarOrden(const QString &pStOrden)
{
    if (!db::staysWithinStatement(pStOrden))
        throw rtl::Exception(QStringLiteral("Orden de consulta no válido: \"%1\"").arg(pStOrden));
}

} // namespace

QString TDtmGnLibre::SentenciaWhere(const SClientDataSet *pQry) const
{
    const QString &lStTexto = pQry->commandText();
    const QString lStMayusculas = lStTexto.toUpper();
    const qsizetype lInWhere = lStMayusculas.indexOf(QStringLiteral("WHERE"));
    if (lInWhere < 0)
        return QString();
    // The condition ends before the blank that precedes the grouping or the
    // sort clause (the sort clause wins when both are there), else before the
    // line break that ends the text.
    qsizetype lInFin = lStTexto.size();
    while (lInFin > lInWhere &&
           (lStTexto.at(lInFin - 1) == u'\n' || lStTexto.at(lInFin - 1) == u'\r'))
        --lInFin;
    const qsizetype lInGroup = lStMayusculas.indexOf(QStringLiteral("GROUP BY"));
    if (lInGroup >= 0)
        lInFin = lInGroup - 1;
    const qsizetype lInOrder = lStMayusculas.indexOf(QStringLiteral("ORDER BY"));
    if (lInOrder >= 0)
        lInFin = lInOrder - 1;
    return lStTexto.mid(lInWhere, qMax<qsizetype>(0, lInFin - lInWhere));
}

void TDtmGnLibre::VerOrden(SQuery *pQuery, const QString &pStFiltro)
{
    const QString lStOrden = pStFiltro.trimmed();
    if (!lStOrden.isEmpty())
        ValidarOrden(lStOrden);
    pQuery->close();
    const QString lStTexto = pQuery->sqlText();
    const qsizetype lInOrder = lStTexto.toUpper().indexOf(QStringLiteral("ORDER BY"));
    // The text before the sort clause as one line, without the line breaks
    // and blanks that ended it.
    if (lInOrder >= 0) {
        QString lStAntes = lStTexto.left(lInOrder);
        while (!lStAntes.isEmpty() && lStAntes.back().isSpace())
            lStAntes.chop(1);
        pQuery->setSql(QStringList{lStAntes});
    }
    if (!lStOrden.isEmpty())
        pQuery->addSql(QStringLiteral(" ORDER BY ") + pStFiltro);
    pQuery->open();
}
