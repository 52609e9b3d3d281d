/*
 * Turns the rows of a criteria grid and an ordering list into SQL text to be appended to a
 * statement. AsignarSQL walks the rows: it stores the entry in its offered column, drops entries
 * that state no usable criterion, has condicion write the rest as conditions, and drops those that
 * would break out of their parentheses. The ordering goes last. The small public checks apply the
 * same tests to a single entry, so a caller can explain a dropped row with the rule that dropped
 * it.
 */
#include "qbe/UGNDLGSql.h"

#include "qbe/ZDBQBEGrupo.h"
#include "qbe/ZDBQBETexto.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

const QLatin1String kSufijoAsc(" - ASC");
const QLatin1String kSufijoDesc(" - DESC");

// An "expr" entry naming a statement keyword is refused outright.
bool esSentenciaProhibida(const QString &pStExpresion)
{
    // Keywords are looked for as plain substrings, so "expr(UPDATED = 1)" is refused as well
    // because it contains UPDATE. Without "expr" the entry passes here whatever words it holds.
    const QString mayusculas = pStExpresion.toUpper();
    if (!mayusculas.contains(u"EXPR"))
        return false;
    static const char *const claves[] = {"SELECT", "INSERT", "DELETE", "UPDATE",
                                         "CREATE", "ALTER",  "MODIFY", "DROP"};
    return std::any_of(std::begin(claves), std::end(claves), [&](const char *clave) {
        return mayusculas.contains(QLatin1String(clave));
    });
}

// Whether the row's entry is left out of the criterion text.
bool seOmite(const QString &E, const QString &T, const TGrillaCriterios &pGrilla)
{
    if (EntradaSinCriterio(E, pGrilla.MascaraFecha))
        return true;
    // Catches a date mask filled in only partly: "01/mm/yyyy" is not equal to the mask but still
    // has a separator beside a mask letter.
    if (T == u"D" && TieneParMascaraFecha(E, pGrilla.SeparadorFecha))
        return true;
    return TextoConApostrofe(E, T);
}

// Writes one entry as a condition on the column, choosing the form by the entry first and the type
// second. The order of the tests matters: "expr" wins over every type, and the text type is
// settled before the digit test.
QString condicion(const QString &E, const QString &T, const QString &columna)
{
    // The entry has to end with the closing parenthesis. "expr(SALDO > 10)" becomes "(SALDO >
    // 10)": only the word is removed, and the column is not added because the user names it.
    static const QRegularExpression patronExpr(QStringLiteral("\\bexpr\\b\\s*\\(.*\\)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression palabraExpr(QStringLiteral("\\bexpr\\b\\s*"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString recortada = E.trimmed();
    if (patronExpr.match(recortada).hasMatch())
        return QString(recortada).remove(palabraExpr);
    if (T == u"S") {
        // "IS NOT NULL" has to stay an operator, giving "(UPPER(NOM) IS NOT NULL)"; as a LIKE
        // pattern it would be searched for as text.
        if (E.contains(u"NULL"))
            return QStringLiteral("(UPPER(") + columna + QStringLiteral(") ") + E + u')';
        return QStringLiteral("(UPPER(") + columna + QStringLiteral(") like UPPER(") +
               Entrecomillar(E) + QStringLiteral("))");
    }
    // An entry that does not start with a digit brings its own operator: ">= 10" on SALDO gives
    // "(SALDO >= 10)".
    if (!EmpiezaConDigito(E))
        return u'(' + columna + u' ' + E + u')';
    // Integers are compared unquoted, so 5 on NUM gives "(NUM=5)"; other types reaching the last
    // line go through Entrecomillar.
    if (T == u"I")
        return u'(' + columna + u'=' + E + u')';
    return u'(' + columna + QStringLiteral(" = ") + Entrecomillar(E) + u')';
}

QString conPrefijo(const QString &pStPrefijo, const QString &pStColumna)
{
    // A column that already has a qualifier keeps it, as a second one would make the name invalid.
    return pStColumna.contains(u'.') ? pStColumna : pStPrefijo + pStColumna;
}

// The suffix is cut off and written back as a keyword: with prefix "T.", "COD - ASC" and "NOM -
// DESC" give " order by T.COD ASC,T.NOM DESC". The match is case-sensitive, and an entry with
// neither suffix is left out.
QString ordenamiento(const QStringList &pEntradas, const QString &pStPrefijo)
{
    QStringList columnas;
    for (const QString &entrada : pEntradas) {
        if (entrada.endsWith(kSufijoAsc))
            columnas.append(conPrefijo(pStPrefijo, entrada.chopped(kSufijoAsc.size())) +
                            QStringLiteral(" ASC"));
        else if (entrada.endsWith(kSufijoDesc))
            columnas.append(conPrefijo(pStPrefijo, entrada.chopped(kSufijoDesc.size())) +
                            QStringLiteral(" DESC"));
    }
    if (columnas.isEmpty())
        return {};
    return QStringLiteral(" order by ") + columnas.join(u',');
}

// The offered column a grid row belongs to: the one with its CAMPO text (rows
// can be moved in the grid), else the one at the row's position.
TArCampos *campoDeFila(TListaCampos &nombres1, const TFilaCriterio &fila, int indice)
{
    const auto it = std::find_if(nombres1.begin(), nombres1.end(),
                                 [&](const TArCampos &c) { return c.lStNombCampo == fila.Campo; });
    if (it != nombres1.end())
        return &*it;
    // The result points into the list, so it is valid only until the list is next changed; null
    // means that neither the name nor the position matched.
    return indice < nombres1.size() ? &nombres1[indice] : nullptr;
}

} // namespace

QString PrefijoTabla(const QString &pStTabla)
{
    // A lone "." is what TablaQBE returns for an empty table name when an employee column is
    // offered; it must not end up in front of a column.
    if (pStTabla.trimmed().isEmpty() || pStTabla.trimmed() == u".")
        return {};
    if (pStTabla.contains(u'.'))
        return pStTabla;
    return pStTabla + u'.';
}

bool EntradaSinCriterio(const QString &pStEntrada, const QString &pStMascaraFecha)
{
    const QString lStRecortada = pStEntrada.trimmed();
    return lStRecortada.isEmpty() ||
           lStRecortada.compare(pStMascaraFecha.trimmed(), Qt::CaseInsensitive) == 0;
}

bool TieneParMascaraFecha(const QString &pStTexto, QChar pChSeparador)
{
    // Each letter is tried on both sides of the separator, so "dd/02/2020" and "01/02/yyyy" both
    // match while "01/02/2020" does not.
    const QString mayusculas = pStTexto.toUpper();
    for (QChar letra : {u'Y', u'M', u'D'}) {
        if (mayusculas.contains(QString(pChSeparador) + letra) ||
            mayusculas.contains(QString(letra) + pChSeparador))
            return true;
    }
    return false;
}

QString MotivoCriterioFueraDeGrupo(const QString &pStEntrada, const QString &pStTipo)
{
    // The column name does not matter to the check, so a fixed one stands in. Going through
    // condicion judges the same form that AsignarSQL will write, quotes and parentheses included.
    return MotivoCondicionFueraDeGrupo(condicion(pStEntrada, pStTipo, QStringLiteral("CAMPO")));
}

bool TextoConApostrofe(const QString &pStEntrada, const QString &pStTipo)
{
    // "O'Neil" is held back, while "expr(NOM = 'X')" passes because its quotes are part of SQL the
    // user wrote.
    return pStTipo == u"S" && pStEntrada.contains(u'\'') && !pStEntrada.toUpper().contains(u"EXPR");
}

QString TablaQBE(const QString &pStTabla, const TListaCampos &pCampos)
{
    if (pStTabla.contains(u','))
        return {};
    const bool conEmpleado = std::any_of(pCampos.begin(), pCampos.end(), [](const TArCampos &c) {
        return c.lStNombCampo.contains(u"COD_EMPL", Qt::CaseInsensitive);
    });
    return conEmpleado ? pStTabla + u'.' : QString();
}

void AsignarSQL(TListaCampos &nombres1, qint16 clauswhere, int CantCampos, QString &SQL,
                const TGrillaCriterios &pGrilla)
{
    const QString prefijo = PrefijoTabla(pGrilla.Tabla);
    // The smaller count wins, so a CantCampos larger than the grid cannot index past its rows.
    const int filas = std::min<qsizetype>(CantCampos, pGrilla.Filas.size());
    QString texto;
    bool escrita = false;
    for (int r = 0; r < filas; ++r) {
        const TFilaCriterio &fila = pGrilla.Filas[r];
        // Stored before the row is tested, so an entry left out of the SQL is still kept in its
        // column.
        if (TArCampos *campo = campoDeFila(nombres1, fila, r))
            campo->lStValoCampo = fila.Expresion;

        if (esSentenciaProhibida(fila.Expresion) || seOmite(fila.Expresion, fila.Tipo, pGrilla))
            continue;

        // A condition that would reach past its parentheses (as "1) OR (1=1"
        // would) could widen the selection beyond the company clause.
        const QString condicionFila =
            condicion(fila.Expresion, fila.Tipo, conPrefijo(prefijo, fila.Campo));
        if (!MotivoCondicionFueraDeGrupo(condicionFila).isEmpty())
            continue;

        QString conector = QStringLiteral(" and ");
        // The keyword waits for the first row that is really written. If row 1 is skipped and rows
        // 2 and 3 give "(A=5)" and "(B=7)", the text is " where  (A=5) and (B=7)".
        if (clauswhere == 1 && !escrita) {
            texto += QStringLiteral(" where ");
            conector = QStringLiteral(" ");
            escrita = true;
        }
        texto += conector + condicionFila;
    }
    // Added even when no row gave a condition, so the text may consist of the ordering alone.
    texto += ordenamiento(pGrilla.Ordenamiento, prefijo);
    SQL = texto;
}
