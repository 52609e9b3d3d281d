/*
 * Composes the statements that filter a data set through NM_CONTR and BI_EMPLE. The captured SQL
 * is cut into its table list and WHERE clause; componerJoin adds the tables and gathers the join
 * conditions, and SentenciaJoin puts the pieces together with the company clause between them.
 * SentenciaJoinFinal then adds the user's criterion, first wrapping the statement as a subquery
 * when the data has no contract number. Tag has to agree with the captured SQL, because it alone
 * chooses between WHERE and AND for the company clause.
 */
#include "qbe/ZDBQBEJoin.h"

#include "qbe/ZDBQBEAnalisis.h"

#include "rtl/Exception.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

const QRegularExpression &palabraWhere()
{
    static const QRegularExpression patron(QStringLiteral("\\bWHERE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return patron;
}

// The captured SQL from its FROM on, split into the table list and the WHERE
// clause (which keeps its keyword).
struct TPartesFrom {
    QString Tablas;
    QString Where;

    // The clauses stay apart until this point so that tables can still be added ahead of the
    // WHERE.
    QString Texto() const { return Where.isEmpty() ? Tablas : Tablas + u' ' + Where; }
    // The first word after FROM.
    QString PrimeraTabla() const
    {
        // Word 0 is FROM itself. The cut at the comma handles a list written without blanks: "FROM
        // T1,T2" gives T1.
        const QStringList palabras = PalabrasSQL(Tablas);
        return palabras.size() > 1 ? palabras[1].section(u',', 0, 0) : QString();
    }
    void AgregarTabla(const QString &pStTabla)
    {
        // A table the captured SQL already names is not listed a second time; the new conditions
        // then refer to that one.
        if (!Tablas.contains(pStTabla, Qt::CaseInsensitive))
            Tablas += QStringLiteral(", ") + pStTabla;
    }
};

TPartesFrom partesFrom(const QString &pStSQL)
{
    TPartesFrom partes;
    // The select list is dropped here, since the callers write their own. Without a FROM both
    // parts stay empty.
    const qsizetype desde = pStSQL.indexOf(u"FROM", 0, Qt::CaseInsensitive);
    if (desde < 0)
        return partes;
    const QString texto = pStSQL.mid(desde).trimmed();
    const QRegularExpressionMatch where = palabraWhere().match(texto);
    if (where.hasMatch()) {
        partes.Tablas = texto.left(where.capturedStart()).trimmed();
        partes.Where = texto.mid(where.capturedStart()).trimmed();
    } else {
        partes.Tablas = texto;
    }
    return partes;
}

// The company condition of the join: " AND T.COD_EMPR = n" after a WHERE of
// the captured SQL, " WHERE T.COD_EMPR =n" otherwise; empty without company.
QString condicionEmpresaJoin(const TDatosJoin &pDatos)
{
    if (!HayEmpresa(pDatos.CodEmpr))
        return {};
    const QString codigo = CodigoEmpresaSQL(pDatos.CodEmpr);
    const QString clausula =
        pDatos.Tag != 0 ? QStringLiteral(" AND ") + pDatos.Tabla + QStringLiteral(".COD_EMPR = ")
                        : QStringLiteral(" WHERE ") + pDatos.Tabla + QStringLiteral(".COD_EMPR =");
    // Upper-casing covers the table name or alias as well as the keywords. With table A, company 7
    // and Tag 0 the result is " WHERE A.COD_EMPR =7".
    return (clausula + codigo).toUpper();
}

struct TJoin {
    TPartesFrom From;
    QString Condiciones;
};

TJoin componerJoin(const TDatosJoin &pDatos)
{
    TJoin join{partesFrom(pDatos.SQLOrig), {}};
    const bool empresa = HayEmpresa(pDatos.CodEmpr);
    const QString &tab = pDatos.Tabla;
    QString &condiciones = join.Condiciones;
    // A group of join conditions follows the company condition or the
    // conditions of the group before it.
    const auto conector = [&] {
        // Without a company the first group gets no AND, because clausulaJoin supplies the keyword
        // in front of it. With one, the company condition already stands there and an AND has to
        // follow.
        if (empresa || !condiciones.isEmpty())
            condiciones += QStringLiteral(" AND ");
    };

    const TFiltrosAdicionales &filtros = pDatos.Filtros;
    if (filtros.FiltraContrato()) {
        join.From.AgregarTabla(QStringLiteral("NM_CONTR"));
        conector();
        // The equalities between the tables must come before the filters, since AgregarFiltro
        // starts each condition with AND and needs something to its left.
        condiciones += u' ' + tab + QStringLiteral(".COD_EMPR = NM_CONTR.COD_EMPR AND");
        if (pDatos.ConNroCont)
            condiciones += u' ' + tab + QStringLiteral(".COD_EMPL = NM_CONTR.COD_EMPL AND") + u' ' +
                           tab + QStringLiteral(".NRO_CONT = NM_CONTR.NRO_CONT");
        else
            condiciones += u' ' + tab + QStringLiteral(".COD_EMPL = NM_CONTR.COD_EMPL");
        const auto valores = filtros.Contrato();
        for (int i = 0; i < kFiltrosContrato; ++i)
            AgregarFiltro(QStringLiteral("NM_CONTR"), condiciones,
                          QLatin1String(gArFiltrosContrato[i].Columna), *valores[i]);
        if (!filtros.FStValorIndicador.isEmpty())
            condiciones += QStringLiteral(" AND NM_CONTR.IND_ACTI in ") +
                           ListaIndicadoresEstado(filtros.FStValorIndicador);
    }
    if (filtros.FiltraEmpleado()) {
        join.From.AgregarTabla(QStringLiteral("BI_EMPLE"));
        conector();
        // The company equality needs both the column in the data set and a company in use;
        // otherwise the employee code alone links the tables.
        if (pDatos.ConCodEmpr && empresa)
            condiciones += u' ' + tab + QStringLiteral(".COD_EMPR = BI_EMPLE.COD_EMPR AND");
        condiciones += u' ' + tab + QStringLiteral(".COD_EMPL = BI_EMPLE.COD_EMPL");
        const auto valores = filtros.Empleado();
        for (int i = 0; i < kFiltrosEmpleado; ++i)
            AgregarFiltro(QStringLiteral("BI_EMPLE"), condiciones,
                          QLatin1String(gArFiltrosEmpleado[i].Columna), *valores[i]);
    }
    return join;
}

// The company clause of the join statement; without a company only the
// keyword that introduces the join conditions, and nothing when there are none.
QString clausulaJoin(const TDatosJoin &pDatos, const TJoin &pJoin)
{
    if (HayEmpresa(pDatos.CodEmpr))
        return condicionEmpresaJoin(pDatos);
    if (pJoin.Condiciones.isEmpty())
        return {};
    // The keyword is written only when conditions follow it, so the statement never ends in a bare
    // WHERE or AND.
    return pDatos.Tag != 0 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
}

// A criterion text composed for a statement without WHERE starts with one;
// after a statement that has a WHERE it must start with AND instead.
QString criterioTras(const QString &pStSentencia, const QString &pStConsulta)
{
    static const QRegularExpression whereInicial(QStringLiteral("^(\\s*)where\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (!palabraWhere().match(pStSentencia).hasMatch())
        return pStConsulta;
    // The captured blanks are put back, so " where (X=1)" becomes " and (X=1)". A criterion that
    // does not start with where passes unchanged.
    return QString(pStConsulta).replace(whereInicial, QStringLiteral("\\1and"));
}

} // namespace

bool HayEmpresa(const QString &pStCodEmpr)
{
    const QString codigo = pStCodEmpr.trimmed();
    // Only an exact "0" after trimming means no company; "00" counts as one.
    return !codigo.isEmpty() && codigo != u"0";
}

QString CodigoEmpresaSQL(const QString &pStCodEmpr)
{
    const QString codigo = pStCodEmpr.trimmed();
    // The code goes into the SQL unquoted, so only the digits 0 to 9 are let through; a sign, an
    // inner blank or a digit of another script raises the error. The text is not converted, so
    // leading zeros remain and no numeric range applies.
    const bool numero = !codigo.isEmpty() && std::all_of(codigo.begin(), codigo.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!numero)
        throw rtl::ConversionError(QStringLiteral("'%1' no es un valor entero válido").arg(codigo));
    return codigo;
}

QString ClausulaEmpresa(const QString &pStCodEmpr, int pInTag, const QString &pStTabla,
                        bool pBoCalificar)
{
    if (!HayEmpresa(pStCodEmpr))
        return {};
    const QString clausula =
        (pInTag != 0 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
        (pBoCalificar ? pStTabla + QStringLiteral(".COD_EMPR = ") : QStringLiteral("COD_EMPR = ")) +
        CodigoEmpresaSQL(pStCodEmpr);
    return clausula.toUpper();
}

QString SentenciaJoin(const TDatosJoin &pDatos)
{
    const TJoin join = componerJoin(pDatos);
    // With a contract number the rows themselves are selected. Without one only employee codes
    // are, in the single-column form the IN of SentenciaJoinFinal requires.
    const QString cabeza =
        pDatos.ConNroCont
            ? QStringLiteral("SELECT ") + pDatos.Tabla + QStringLiteral(".*")
            : QStringLiteral("SELECT DISTINCT ") + pDatos.Tabla + QStringLiteral(".COD_EMPL");
    return cabeza + u' ' + join.From.Texto() + u' ' + clausulaJoin(pDatos, join) + u' ' +
           join.Condiciones;
}

QString SentenciaJoinFinal(const TDatosJoin &pDatos, const QString &pStSentencia,
                           const QString &pStConsulta)
{
    // This statement already returns full rows, so the criterion can follow it directly.
    if (pDatos.ConNroCont)
        return pStSentencia + u' ' + criterioTras(pStSentencia, pStConsulta);

    const TPartesFrom from = partesFrom(pDatos.SQLOrig);
    const QString &tab = pDatos.Tabla;
    const QString empleados =
        tab + QStringLiteral(".COD_EMPL IN ( ") + pStSentencia + QStringLiteral(")");
    // The outer query names only the first table, with tab as its alias, so the joins inside the
    // IN cannot multiply its rows. For table T1, alias A and company 7 it reads SELECT A.* FROM T1
    // A WHERE A.COD_EMPR =7 AND A.COD_EMPL IN ( ... ).
    QString sentencia = QStringLiteral("SELECT ") + tab + QStringLiteral(".*  FROM ") +
                        from.PrimeraTabla() + u' ' + tab;
    // The captured WHERE and the company condition are repeated outside, because the subquery
    // passes on only employee codes and an employee may have other rows that those conditions
    // exclude.
    if (!from.Where.isEmpty())
        sentencia += u' ' + from.Where;
    if (HayEmpresa(pDatos.CodEmpr))
        sentencia += u' ' + condicionEmpresaJoin(pDatos) + QStringLiteral("  AND ") + empleados;
    else if (!from.Where.isEmpty())
        sentencia += QStringLiteral("  AND ") + empleados;
    else
        sentencia += QStringLiteral("  WHERE ") + empleados;
    return sentencia + u' ' + criterioTras(sentencia, pStConsulta);
}
