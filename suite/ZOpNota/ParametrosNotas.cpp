/*
 * Binds the parameters of the notes statement by name in one pass: the last eight characters of a
 * name pick the value, and its length picks the form the text takes.
 */
#include "ParametrosNotas.h"

#include "db/LikeLiteral.h"
#include "db/Params.h"

namespace
{

// Column names are three letters, an underscore and four.
constexpr int kLargoColumna = 8;

} // namespace

void AsignarParametrosNotas(db::Params &pParams, const TImpresionNotas &pImpresion)
{
    for (int i = 0; i < pParams.count(); ++i) {
        db::Param &lParam = pParams[i];
        const QString lStNombre = lParam.name().toUpper();
        // "PST_FOR_NOTA" has 12 characters: the last 8 give FOR_NOTA, and a length above 8 marks a
        // LIKE comparison. Plain "FOR_NOTA" gets the text unchanged.
        const QString lStColumna = lStNombre.right(kLargoColumna);
        const bool lBoComparaLike = lStNombre.size() > kLargoColumna;
        const auto lTexto = [lBoComparaLike](const QString &pStValor) {
            return lBoComparaLike ? db::likeLiteral(pStValor.toUpper()) : pStValor;
        };
        // A name that matches no branch keeps the value it had. For RMT_NOTA, an alias that is not
        // a number binds 0.
        if (lStColumna == QLatin1String("FOR_NOTA"))
            lParam.setAsString(lTexto(pImpresion.Forma));
        else if (lStColumna == QLatin1String("USU_NOTA"))
            lParam.setAsString(lTexto(pImpresion.Usuario));
        else if (lStColumna == QLatin1String("CAM_NOTA"))
            lParam.setAsString(lTexto(pImpresion.Campo));
        else if (lStColumna == QLatin1String("CON_CAMP"))
            lParam.setAsString(lTexto(pImpresion.Tema));
        else if (lStColumna == QLatin1String("TIP_ALER"))
            lParam.setAsString(QStringLiteral("G"));
        else if (lStColumna == QLatin1String("RMT_NOTA"))
            lParam.setAsInteger(pImpresion.Alias.trimmed().toInt());
    }
}
