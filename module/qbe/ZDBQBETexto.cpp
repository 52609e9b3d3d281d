/*
 * Doubles apostrophes to form quoted SQL text, and tests whether a text starts with a digit.
 */
#include "qbe/ZDBQBETexto.h"

QString Entrecomillar(const QString &pStTexto)
{
    QString texto = pStTexto;
    texto.replace(u'\'', QStringLiteral("''"));
    return u'\'' + texto + u'\'';
}

bool EmpiezaConDigito(const QString &pStTexto)
{
    return !pStTexto.isEmpty() && pStTexto.front() >= u'0' && pStTexto.front() <= u'9';
}
