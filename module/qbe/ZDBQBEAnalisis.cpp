/*
 * Reads an SQL text by keyword search and word splitting, without a full parser. AnalizarTextoSQL
 * cuts the text at the first FROM: the part before it becomes the select-list names, the part
 * after it, up to WHERE, gives the table marks and the first table or its alias. PalabrasSQL
 * splits words for both parts.
 */
#include "qbe/ZDBQBEAnalisis.h"

#include <QSet>

namespace
{

bool esSeparador(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0);
}

// Words after which the first table and its alias are over.
bool terminaListaTablas(const QString &palabra)
{
    static const QSet<QString> claves = {
        QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
        QStringLiteral("UNION"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("FULL"),  QStringLiteral("CROSS"),
        QStringLiteral("JOIN"),
    };
    return claves.contains(palabra.toUpper());
}

// The items of a select list split at the commas outside parentheses.
QStringList elementos(QStringView lista)
{
    QStringList resultado;
    // The depth of open parentheses keeps the commas of a function call inside their item: "A,
    // F(B, C), D" gives the three items "A", " F(B, C)" and " D". The blanks left at the edges
    // vanish when the item is split into words.
    int profundidad = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista[i];
        if (c == u'(')
            ++profundidad;
        else if (c == u')' && profundidad > 0)
            --profundidad;
        else if (c == u',' && profundidad == 0) {
            resultado.append(lista.mid(inicio, i - inicio).toString());
            inicio = i + 1;
        }
    }
    resultado.append(lista.mid(inicio).toString());
    return resultado;
}

QStringList elementosSelect(QStringView listaSelect)
{
    QStringList resultado;
    bool primero = true;
    for (const QString &elemento : elementos(listaSelect)) {
        QStringList partes = PalabrasSQL(elemento);
        if (primero && !partes.isEmpty() &&
            partes.first().compare(u"SELECT", Qt::CaseInsensitive) == 0)
            partes.removeFirst();
        primero = false;
        partes.removeIf(
            [](const QString &p) { return p.compare(u"DISTINCT", Qt::CaseInsensitive) == 0; });
        if (!partes.isEmpty())
            resultado.append(partes.last());
    }
    return resultado;
}

} // namespace

QStringList PalabrasSQL(QStringView pStTexto)
{
    QStringList resultado;
    QString palabra;
    for (QChar c : pStTexto) {
        if (esSeparador(c)) {
            if (!palabra.isEmpty())
                resultado.append(palabra);
            palabra.clear();
        } else {
            palabra.append(c);
        }
    }
    // The last word has no separator behind it, so the loop leaves it to be stored here.
    if (!palabra.isEmpty())
        resultado.append(palabra);
    return resultado;
}

TAnalisisSQL AnalizarTextoSQL(const QString &pStSQL)
{
    TAnalisisSQL analisis;
    const qsizetype desde = pStSQL.indexOf(u"FROM", 0, Qt::CaseInsensitive);
    if (desde < 0)
        return analisis;

    QStringView parte = QStringView(pStSQL).mid(desde);
    const qsizetype donde = parte.indexOf(u"WHERE", 0, Qt::CaseInsensitive);
    if (donde >= 0)
        parte = parte.left(donde);

    analisis.FBoBiEmple = parte.contains(u"BI_EMPLE", Qt::CaseInsensitive);
    analisis.FBoNmContr = parte.contains(u"NM_CONTR", Qt::CaseInsensitive);
    analisis.FExJoin = parte.contains(u',');

    // Only the text before the first comma describes the first table. "FROM EMP E, DEP D" leaves
    // the words FROM, EMP and E: index 1 stores EMP, index 2 sets the alias mark and replaces EMP
    // with E.
    const qsizetype coma = parte.indexOf(u',');
    const QStringList tablas = PalabrasSQL(coma >= 0 ? parte.left(coma) : parte);
    // The first word is the keyword itself; then the table, then its alias.
    for (qsizetype i = 1; i < tablas.size(); ++i) {
        if (terminaListaTablas(tablas[i]))
            break;
        if (i > 1)
            analisis.FExAlias = true;
        analisis.GStTabEmpr = tablas[i];
    }

    analisis.ElementosSelect = elementosSelect(QStringView(pStSQL).left(desde));
    return analisis;
}
