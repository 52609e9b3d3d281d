// Query by example: what is read from a data set's SQL, the criterion text
// composed from the dialog's rows, the extra-filter joins, and the selection
// button that applies them to a client data set served from SQLite.
#include "qbe/forms/ZDBQBE.h"
#include "qbe/UGNDLGSql.h"
#include "qbe/ZDBQBEAnalisis.h"
#include "qbe/ZDBQBEJoin.h"

#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/LocalAppServer.h"
#include "db/Params.h"
#include "db/Provider.h"
#include "db/Query.h"

#include "rtl/Exception.h"

#include "ui/Application.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Lets the case tables hold plain literals and turns them into QString where they are used. The
// literals are read as UTF-8, so accented text would come through unchanged.
QString t(const char *text)
{
    return QString::fromUtf8(text);
}

// --- reading the SQL ---------------------------------------------------------

struct CasoAnalisis {
    const char *sql;
    // The name that qualifies columns: the alias when the table has one, otherwise the table
    // itself. In "from nm_contr c" this is "c", not "nm_contr". It is empty when the SQL has no
    // FROM.
    const char *tabla;
    bool alias;
    // True when FROM lists more than one table. A subquery inside WHERE doesn't count.
    bool join;
    // Whether NM_CONTR is among the tables before WHERE. An alias doesn't hide it, and lower case
    // is recognised.
    bool nmContr;
    bool biEmple;
    // One entry per select item, in field order, because the button later pairs them with the
    // fields by position. An item with AS is entered under its new name, so "B.NOM_EMPL AS NOMBRE"
    // gives "NOMBRE".
    QStringList select;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. A failing case then shows its SQL instead of raw bytes.
void PrintTo(const CasoAnalisis &c, std::ostream *os)
{
    *os << c.sql;
}

class AnalisisSQL : public ::testing::TestWithParam<CasoAnalisis>
{
};

// Analyses one SQL text and compares the whole result, so a case also proves what must not be
// detected, such as an alias in "FROM BI_EMPLE ORDER BY", where ORDER follows the table directly.
TEST_P(AnalisisSQL, PrimeraTablaAliasYListaSelect)
{
    const CasoAnalisis &c = GetParam();
    const TAnalisisSQL a = AnalizarTextoSQL(t(c.sql));
    EXPECT_EQ(a.GStTabEmpr, t(c.tabla));
    EXPECT_EQ(a.FExAlias, c.alias);
    EXPECT_EQ(a.FExJoin, c.join);
    EXPECT_EQ(a.FBoNmContr, c.nmContr);
    EXPECT_EQ(a.FBoBiEmple, c.biEmple);
    EXPECT_EQ(a.ElementosSelect, c.select);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalisisSQL,
    ::testing::Values(
        CasoAnalisis{"SELECT COD_UNEG, VAL_TRAN FROM NM_SAPMC WHERE FEC_PROC = :PDTFEC_PROC",
                     "NM_SAPMC",
                     false,
                     false,
                     false,
                     false,
                     {"COD_UNEG", "VAL_TRAN"}},
        CasoAnalisis{"select c.cod_empl from nm_contr c where c.ind_acti = 'A'",
                     "c",
                     true,
                     false,
                     true,
                     false,
                     {"c.cod_empl"}},
        CasoAnalisis{
            "SELECT C.COD_EMPL FROM NM_CONTR AS C", "C", true, false, true, false, {"C.COD_EMPL"}},
        // Only the FROM part before WHERE counts: BI_EMPLE in the condition does not.
        CasoAnalisis{"SELECT A.COD_EMPL, B.NOM_EMPL AS NOMBRE FROM NM_CONTR A, BI_EMPLE B "
                     "WHERE A.COD_EMPL = B.COD_EMPL",
                     "A",
                     true,
                     true,
                     true,
                     true,
                     {"A.COD_EMPL", "NOMBRE"}},
        CasoAnalisis{"SELECT X FROM NM_SAPMC WHERE X IN (SELECT Y FROM BI_EMPLE)",
                     "NM_SAPMC",
                     false,
                     false,
                     false,
                     false,
                     {"X"}},
        CasoAnalisis{"SELECT\r\nCOD_EMPL,\r\n\tNOM_EMPL\r\nFROM\r\nBI_EMPLE\r\n",
                     "BI_EMPLE",
                     false,
                     false,
                     false,
                     true,
                     {"COD_EMPL", "NOM_EMPL"}},
        // DISTINCT and commas inside parentheses keep the items in field order.
        CasoAnalisis{"SELECT DISTINCT A.X, COALESCE(A.Y, 0) AS Y, B.Z FROM T A, U B",
                     "A",
                     true,
                     true,
                     false,
                     false,
                     {"A.X", "Y", "B.Z"}},
        // A clause after the table is no alias.
        CasoAnalisis{"SELECT COD_EMPL FROM BI_EMPLE ORDER BY COD_EMPL",
                     "BI_EMPLE",
                     false,
                     false,
                     false,
                     true,
                     {"COD_EMPL"}},
        CasoAnalisis{"SELECT 1", "", false, false, false, false, {}},
        CasoAnalisis{"", "", false, false, false, false, {}}));

// --- the criterion text ------------------------------------------------------

struct CasoCriterio {
    const char *descripcion;
    // Chooses the connector of the first condition: 0 continues an existing WHERE with " and ", 1
    // starts one with " where ". Later conditions take " and " in both forms.
    qint16 clauswhere;
    // Prefix for columns that have no dot of their own. It may come with or without its trailing
    // dot: "C" and "C." both give C.COD_EMPL.
    const char *tabla;
    QList<TFilaCriterio> filas;
    // Entries have the form "column - direction". One without a direction is skipped, and if none
    // is left no "order by" is written.
    QStringList orden;
    const char *esperado;
};

void PrintTo(const CasoCriterio &c, std::ostream *os)
{
    *os << c.descripcion;
}

class CriterioQBE : public ::testing::TestWithParam<CasoCriterio>
{
};

// Composes the criterion from the grid rows alone, without a dialog or a data set, and compares
// the text exactly, blanks included.
TEST_P(CriterioQBE, TextoCompuesto)
{
    const CasoCriterio &c = GetParam();
    TGrillaCriterios grilla;
    grilla.Filas = c.filas;
    grilla.Ordenamiento = c.orden;
    // The mask tells an untouched or half-filled date from a real one: "01/02/yyyy" still holds a
    // piece of it, so that row adds no condition.
    grilla.MascaraFecha = QStringLiteral("dd/mm/yyyy");
    grilla.Tabla = t(c.tabla);
    grilla.SeparadorFecha = u'/';
    // The fields keep their default values but match the rows in number, since that count is
    // passed on below. What AsignarSQL writes back into them is tested separately further down.
    TListaCampos campos(c.filas.size());
    // Starts with text in it to show that AsignarSQL replaces its target instead of appending.
    // "previo" must be gone even in the cases that expect an empty result.
    QString sql = QStringLiteral("previo");
    AsignarSQL(campos, c.clauswhere, int(c.filas.size()), sql, grilla);
    EXPECT_EQ(sql, t(c.esperado));
}

// Each accepted row becomes one parenthesised condition, and a row that can't be enclosed that way
// is dropped whole while the others still count. For example, "1) OR (1=1" followed by "7" leaves
// just " and (COD_CCOS=7)". A bare value gets its operator from the type, as in "100" giving
// VAL_TRAN=100, while ">= 5" keeps its own. With clauswhere 1, blank rows are passed over before
// the connector is chosen, so B, the second row, receives " where  ".
INSTANTIATE_TEST_SUITE_P(
    Cases, CriterioQBE,
    ::testing::Values(
        CasoCriterio{"number", 0, "", {{"100", "I", "VAL_TRAN"}}, {}, " and (VAL_TRAN=100)"},
        CasoCriterio{"number with its own operator",
                     0,
                     "",
                     {{">= 5", "I", "VAL_TRAN"}},
                     {},
                     " and (VAL_TRAN >= 5)"},
        CasoCriterio{"text",
                     0,
                     "",
                     {{"pe%", "S", "NOM_EMPL"}},
                     {},
                     " and (UPPER(NOM_EMPL) like UPPER('pe%'))"},
        CasoCriterio{"text null test",
                     0,
                     "",
                     {{"IS NULL", "S", "NOM_EMPL"}},
                     {},
                     " and (UPPER(NOM_EMPL) IS NULL)"},
        CasoCriterio{"lower-case null is a value",
                     0,
                     "",
                     {{"is null", "S", "NOM_EMPL"}},
                     {},
                     " and (UPPER(NOM_EMPL) like UPPER('is null'))"},
        CasoCriterio{
            "text with an apostrophe is left out", 0, "", {{"O'Neil", "S", "NOM_EMPL"}}, {}, ""},
        CasoCriterio{
            "date", 0, "", {{"01/02/2020", "D", "FEC_INGR"}}, {}, " and (FEC_INGR = '01/02/2020')"},
        CasoCriterio{"date range passed through",
                     0,
                     "",
                     {{"between '01/02/2020' and '28/02/2020'", "D", "FEC_INGR"}},
                     {},
                     " and (FEC_INGR between '01/02/2020' and '28/02/2020')"},
        CasoCriterio{"untouched and partly filled date masks",
                     0,
                     "",
                     {{"DD/MM/YYYY", "D", "FEC_INGR"}, {"01/02/yyyy", "D", "FEC_NACI"}},
                     {},
                     ""},
        CasoCriterio{"expression",
                     0,
                     "",
                     {{"  expr (COD_EMPL > 10) ", "I", "COD_EMPL"}},
                     {},
                     " and (COD_EMPL > 10)"},
        CasoCriterio{"expression in a text row may hold apostrophes",
                     0,
                     "",
                     {{"EXPR(NOM_EMPL = 'A')", "S", "NOM_EMPL"}},
                     {},
                     " and (NOM_EMPL = 'A')"},
        CasoCriterio{"expression naming a statement is refused",
                     0,
                     "",
                     {{"expr (COD_EMPL IN (select 1))", "I", "COD_EMPL"},
                      {"Expr(1=1); DROP TABLE X", "I", "COD_EMPR"}},
                     {},
                     ""},
        CasoCriterio{"an OR stays inside its row's parentheses",
                     0,
                     "",
                     {{"1 OR 1=1", "I", "VAL_TRAN"}, {"IS NULL OR 1=1", "S", "NIT_TERC"}},
                     {},
                     " and (VAL_TRAN=1 OR 1=1) and (UPPER(NIT_TERC) IS NULL OR 1=1)"},
        CasoCriterio{"a row that would close its parentheses early is left out",
                     0,
                     "",
                     {{"1) OR (1=1", "I", "VAL_TRAN"},
                      {"IS NULL) OR (1=1", "S", "NIT_TERC"},
                      {"> '01/01/2020') OR ('1'='1", "D", "FEC_PROC"},
                      {"expr (1=1) OR (1=1)", "I", "COD_EMPL"},
                      {"7", "I", "COD_CCOS"}},
                     {},
                     " and (COD_CCOS=7)"},
        CasoCriterio{"an open parenthesis or quote, a comment or a semicolon is left out",
                     1,
                     "",
                     {{"in (1, 2", "I", "VAL_TRAN"},
                      {"> 'abierta", "D", "FEC_PROC"},
                      {"> 0 -- ", "I", "COD_CCOS"},
                      {"> 0 /* x */", "I", "COD_UNEG"},
                      {"expr (1=1); (1=1)", "I", "COD_EMPL"}},
                     {},
                     ""},
        CasoCriterio{"quotes that pair up keep what they hold",
                     0,
                     "",
                     {{"x') OR ('1'='1", "D", "FEC_PROC"},
                      {"expr (OBS_ERVA LIKE '%) OR (--%')", "S", "OBS_ERVA"}},
                     {},
                     " and (FEC_PROC x') OR ('1'='1) and (OBS_ERVA LIKE '%) OR (--%')"},
        CasoCriterio{
            "blank entries add nothing", 1, "", {{"", "I", "A"}, {"   ", "I", "B"}}, {}, ""},
        CasoCriterio{"where form: first condition after where and a blank",
                     1,
                     "",
                     {{"", "I", "A"}, {"1", "I", "B"}, {"2", "I", "C"}},
                     {},
                     " where  (B=1) and (C=2)"},
        CasoCriterio{
            "table prefix on columns without their own",
            0,
            "C",
            {{"1", "I", "COD_EMPL"}, {"2", "I", "X.NRO_CONT"}},
            {"COD_EMPL - ASC", "X.NRO_CONT - DESC"},
            " and (C.COD_EMPL=1) and (X.NRO_CONT=2) order by C.COD_EMPL ASC,X.NRO_CONT DESC"},
        CasoCriterio{"a table text with its dot",
                     0,
                     "C.",
                     {{"1", "I", "COD_EMPL"}},
                     {},
                     " and (C.COD_EMPL=1)"},
        CasoCriterio{
            "a lone dot is no prefix", 0, " . ", {{"1", "I", "COD_EMPL"}}, {}, " and (COD_EMPL=1)"},
        CasoCriterio{"ordering only",
                     1,
                     "",
                     {},
                     {"COD_EMPL - ASC", "NOM_EMPL - DESC"},
                     " order by COD_EMPL ASC,NOM_EMPL DESC"},
        CasoCriterio{"an ordering entry without direction adds nothing",
                     0,
                     "",
                     {},
                     {"COD_EMPL", "NOM_EMPL - DESC"},
                     " order by NOM_EMPL DESC"},
        CasoCriterio{"no ordering entry with a direction", 0, "", {}, {"COD_EMPL"}, ""}));

// AsignarSQL also stores each entry in the field list, so the next dialog can show it again. It
// has to find the field by column name, because the grid rows may be in another order than the
// fields.
TEST(CriterioQBE, LasEntradasVuelvenASuColumnaAunqueSeMuevanLasFilas)
{
    // The last field starts with an old entry. Its row is blank, so the old text must be cleared
    // and not kept.
    TListaCampos campos = {{"COD_EMPL", "Empleado", "I", ""},
                           {"NOM_EMPL", "Nombre", "S", ""},
                           {"APE_EMPL", "Apellido", "S", "viejo"}};
    TGrillaCriterios grilla;
    grilla.MascaraFecha = QStringLiteral("dd/mm/yyyy");
    // The user moved the name row to the top; the apostrophe entry is left
    // out of the text but still remembered.
    grilla.Filas = {{"O'Neil", "S", "NOM_EMPL"}, {"7", "I", "COD_EMPL"}, {"", "S", "APE_EMPL"}};
    QString sql;
    AsignarSQL(campos, 0, 3, sql, grilla);
    // One condition out of three rows: the apostrophe entry is refused and the blank one adds
    // nothing. The condition is still remembered under COD_EMPL, which is the first field but the
    // second row.
    EXPECT_EQ(sql, " and (COD_EMPL=7)");
    EXPECT_EQ(campos[0].lStValoCampo, "7");
    EXPECT_EQ(campos[1].lStValoCampo, "O'Neil");
    EXPECT_EQ(campos[2].lStValoCampo, "");
}

// A date counts as incomplete when a mask part still stands next to the separator in use. With '-'
// the text "01-mm-2020" matches, but "01/mm/2020" does not, because its separator is a different
// one.
TEST(CriterioQBE, MascaraDeFechaConElSeparadorDelProceso)
{
    EXPECT_TRUE(TieneParMascaraFecha(QStringLiteral("01-mm-2020"), u'-'));
    EXPECT_TRUE(TieneParMascaraFecha(QStringLiteral("yyyy-01-01"), u'-'));
    EXPECT_FALSE(TieneParMascaraFecha(QStringLiteral("01/mm/2020"), u'-'));
    EXPECT_FALSE(TieneParMascaraFecha(QStringLiteral("2020-01-01"), u'-'));
}

// The dialog gets a table prefix, dot included, when the fields contain COD_EMPL in either case
// and the text names a single table. "A,B" can't qualify a column, so it yields nothing.
TEST(CriterioQBE, TablaDelDialogoSoloConEmpleados)
{
    const TListaCampos conEmpleado = {{"cod_empl", "", "I", ""}};
    const TListaCampos sinEmpleado = {{"COD_UNEG", "", "S", ""}};
    EXPECT_EQ(TablaQBE(QStringLiteral("NM_CONTR"), conEmpleado), "NM_CONTR.");
    EXPECT_EQ(TablaQBE(QStringLiteral("NM_SAPMC"), sinEmpleado), "");
    EXPECT_EQ(TablaQBE(QStringLiteral("A,B"), conEmpleado), "");
}

// --- extra filters -----------------------------------------------------------

TEST(FiltrosQBE, CondicionPorClaseDeColumna)
{
    // One filter value and the condition it should add. The column decides how the value is
    // written: as text, number or date.
    struct Caso {
        const char *tabla;
        const char *columna;
        const char *valor;
        const char *esperado;
    };
    // A value that starts with an operator is used as written after the column; otherwise the
    // column's own form is applied. Text is quoted and compared in upper case, COD_CCOS gets a
    // plain "=", and a date with dashes is quoted while 19900101 stays bare. Apostrophes in a
    // quoted value are doubled, so O'Neil is kept here, unlike in the criterion rows. An unquoted
    // value that would close the parenthesis early adds nothing.
    const Caso casos[] = {
        {"NM_CONTR", "COD_CARG", "ger%", " AND (UPPER (NM_CONTR.COD_CARG) LIKE UPPER ('ger%'))"},
        {"BI_EMPLE", "APE_EMPL", "O'Neil",
         " AND (UPPER (BI_EMPLE.APE_EMPL) LIKE UPPER ('O''Neil'))"},
        {"NM_CONTR", "COD_CCOS", "10", " AND (NM_CONTR.COD_CCOS=10)"},
        {"NM_CONTR", "COD_CCOS", "in (10,20)", " AND (NM_CONTR.COD_CCOS in (10,20))"},
        {"NM_CONTR", "FEC_INGR", "2020-01-15", " AND (NM_CONTR.FEC_INGR='2020-01-15')"},
        {"NM_CONTR", "FEC_INGR", "> '2020-01-01'", " AND (NM_CONTR.FEC_INGR > '2020-01-01')"},
        {"BI_EMPLE", "FEC_NACI", "19900101", " AND (BI_EMPLE.FEC_NACI=19900101)"},
        {"NM_CONTR", "COD_CARG", "", ""},
        {"NM_CONTR", "COD_CCOS", "> 0 OR 1=1", " AND (NM_CONTR.COD_CCOS > 0 OR 1=1)"},
        {"NM_CONTR", "COD_CCOS", "1) OR (1=1", ""},
        {"NM_CONTR", "COD_CCOS", "> 0) OR (1=1", ""},
        {"BI_EMPLE", "FEC_NACI", "> 0 --", ""},
        {"NM_CONTR", "FEC_INGR", "2020-01-15') OR ('1'='1",
         " AND (NM_CONTR.FEC_INGR='2020-01-15'') OR (''1''=''1')"},
    };
    for (const Caso &c : casos) {
        // Begins with a character so that the comparison shows the condition is appended to
        // earlier text, and that a refused value leaves this text as it was.
        QString join = QStringLiteral("X");
        AgregarFiltro(t(c.tabla), join, t(c.columna), t(c.valor));
        EXPECT_EQ(join, u'X' + t(c.esperado)) << c.columna << " " << c.valor;
    }
}

// The list follows the fixed order A, I, P, J, B, whatever order the letters were entered in: "PA"
// gives ('A','P'). No letters give an empty text and not "()", so the caller can leave the
// condition out.
TEST(FiltrosQBE, ListaDeEstadosEnElOrdenAIPJB)
{
    EXPECT_EQ(ListaIndicadoresEstado(QStringLiteral("PA")), "('A','P')");
    EXPECT_EQ(ListaIndicadoresEstado(QStringLiteral("BJIPA")), "('A','I','P','J','B')");
    EXPECT_EQ(ListaIndicadoresEstado(QString()), "");
}

// The code must convert to a number before it is put into SQL. It is trimmed first, and 0 means no
// company and no clause. The tag chooses the connector, WHERE for 0, and the qualifier is written
// in upper case, so "a" becomes A.COD_EMPR.
TEST(FiltrosQBE, CodigoDeEmpresaSoloNumerico)
{
    EXPECT_EQ(ClausulaEmpresa(QStringLiteral(" 12 "), 0, QStringLiteral("a"), true),
              " WHERE A.COD_EMPR = 12");
    EXPECT_EQ(ClausulaEmpresa(QStringLiteral("0"), 1, QStringLiteral("a"), true), "");
    // Text that isn't wholly a number raises an error instead of giving an empty clause; an empty
    // one would silently select all companies.
    for (const char *codigo : {"1 OR 1=1", "1;DROP TABLE X", "uno"})
        EXPECT_THROW(ClausulaEmpresa(t(codigo), 1, QStringLiteral("A"), false),
                     rtl::ConversionError)
            << codigo;
}

// --- a database behind the data sets ------------------------------------------

// Movement rows, contracts and personal data of two companies, served to
// client data sets by the provider "DtsFrm", which takes statement texts.
class BaseQBE
{
public:
    // Builds a new database for each test and connects the chain a client data set uses: server,
    // provider, query, connection.
    BaseQBE()
    {
        conexion.setDriverName(QStringLiteral("SQLITE"));
        conexion.setConnectionString(carpeta.filePath(QStringLiteral("qbe.db")));
        conexion.open();
        for (const char *sentencia : {
                 "CREATE TABLE NM_SAPMC (COD_EMPR SMALLINT, COD_EMPL INTEGER, "
                 "COD_UNEG VARCHAR(10), VAL_TRAN FLOAT, FEC_PROC DATE)",
                 "CREATE TABLE NM_CONTR (COD_EMPR SMALLINT, COD_EMPL INTEGER, NRO_CONT SMALLINT, "
                 "IND_ACTI CHAR(1), COD_CARG VARCHAR(10), COD_CCOS INTEGER, FEC_INGR VARCHAR(10))",
                 "CREATE TABLE BI_EMPLE (COD_EMPR SMALLINT, COD_EMPL INTEGER, "
                 "NOM_EMPL VARCHAR(40), APE_EMPL VARCHAR(40))",
                 "INSERT INTO NM_CONTR VALUES (1, 100, 1, 'A', 'GERENTE', 10, '2020-01-15')",
                 "INSERT INTO NM_CONTR VALUES (1, 101, 1, 'P', 'AUXILIAR', 20, '2021-06-01')",
                 "INSERT INTO NM_CONTR VALUES (1, 102, 1, 'J', 'AUXILIAR', 30, '2018-03-01')",
                 "INSERT INTO NM_CONTR VALUES (2, 100, 1, 'I', 'GERENTE', 10, '2019-01-01')",
                 "INSERT INTO BI_EMPLE VALUES (1, 100, 'Pedro', 'Paz')",
                 "INSERT INTO BI_EMPLE VALUES (1, 101, 'Ana', 'Ruiz')",
                 "INSERT INTO BI_EMPLE VALUES (1, 102, 'Petra', 'Luna')",
                 "INSERT INTO BI_EMPLE VALUES (2, 100, 'Pepe', 'Gil')",
             })
            conexion.execSql(t(sentencia));
        // company, employee, unit, amount, date
        movimiento(1, 100, "U1", 100, kMarzo);
        // The five movements differ in just enough ways to tell the conditions apart: one has
        // amount 250, one is from February and one belongs to company 2.
        movimiento(1, 101, "U2", 250, kMarzo);
        movimiento(1, 102, "U3", 100, kMarzo);
        movimiento(1, 100, "U1", 100, kFebrero);
        movimiento(2, 100, "U1", 100, kMarzo);

        consulta.setConnection(&conexion);
        // A valid text for the query to start with. The tests' data sets send their own statement
        // through the provider.
        consulta.setSqlText(QStringLiteral("SELECT 1"));
        proveedor.setQuery(&consulta);
        // Lets the provider run the statement that the client data set sends. The tests need this
        // because the button changes the command text of the data set.
        proveedor.setAllowCommandText(true);
        servidor.addProvider(QStringLiteral("DtsFrm"), &proveedor);
    }

    // A client data set of the server with the given SQL and persistent fields.
    std::unique_ptr<db::ClientDataSet> dataSet(const QString &sql, const db::FieldDefs &campos = {})
    {
        // The data set is given the address of the fixture's server, so it must not outlive the
        // fixture. It is returned closed; the caller or the button opens it.
        auto cds = std::make_unique<db::ClientDataSet>();
        cds->setRemoteServer(&servidor);
        cds->setProviderName(QStringLiteral("DtsFrm"));
        cds->setCommandText(sql);
        // These fields exist before the data set is opened, so the button can list columns while
        // it is still closed.
        for (const db::FieldDef &campo : campos)
            cds->addField(campo);
        return cds;
    }

    // The rows a statement returns, opened as a client data set would.
    int filas(const QString &sql)
    {
        auto cds = dataSet(sql);
        // Created for every statement, whether or not it names the parameter, so one helper serves
        // SQL with and without the date condition. March is the value wherever it is used.
        cds->params()
            .createParam(db::FieldType::Date, QStringLiteral("PDTFEC_PROC"))
            .setAsDate(kMarzo);
        cds->open();
        return cds->recordCount();
    }

    // For the test that runs a query directly on the database, without provider or server.
    db::Connection &Conexion() { return conexion; }

    // Four of the five movements carry this date. Being static, it can be used in a lambda that
    // doesn't capture the fixture.
    static inline const rtl::DateTime kMarzo = rtl::DateTime::encodeDate(2024, 3, 1);
    static inline const rtl::DateTime kFebrero = rtl::DateTime::encodeDate(2024, 2, 1);

private:
    // The date is bound as a parameter and not written into the text. SQLite has no date type of
    // its own, so a stored value equals :PDTFEC_PROC only if both were passed in the same form.
    void movimiento(int empresa, int empleado, const char *unidad, double valor,
                    rtl::DateTime fecha)
    {
        db::Params p;
        p.createParam(db::FieldType::Date, QStringLiteral("F")).setAsDate(fecha);
        conexion.execSql(QStringLiteral("INSERT INTO NM_SAPMC VALUES (%1, %2, '%3', %4, :F)")
                             .arg(empresa)
                             .arg(empleado)
                             .arg(t(unidad))
                             .arg(valor),
                         p);
    }

    // Declared first and so destroyed last: the connection to the database file inside is gone
    // before the directory is removed. The members after it follow the same rule, each declared
    // after the one it points to.
    QTemporaryDir carpeta;
    db::Connection conexion;
    db::Query consulta;
    db::Provider proveedor;
    db::LocalAppServer servidor;
};

// Describes a persistent field in one line. The length matters for text columns and stays 0 for
// the others.
db::FieldDef campo(const char *nombre, db::FieldType tipo, int longitud = 0)
{
    db::FieldDef d;
    d.name = t(nombre);
    d.type = tipo;
    d.size = longitud;
    return d;
}

// --- the join statements -------------------------------------------------------

class JoinQBE : public ::testing::Test, public BaseQBE
{
};

// SentenciaJoin builds the statement that finds the employees, and SentenciaJoinFinal wraps it and
// adds the criterion. The tests compare the exact text and then run it, because a text can match
// and still not be valid SQL.
TEST_F(JoinQBE, SentenciaConEmpresaSinWhereNiContrato)
{
    TDatosJoin datos;
    datos.Tabla = QStringLiteral("NM_SAPMC");
    // The SQL has no WHERE and the tag keeps its default, so the company condition opens the WHERE
    // of both the inner and the outer statement.
    datos.SQLOrig = QStringLiteral("SELECT COD_EMPL, COD_UNEG\r\nFROM NM_SAPMC\r\n");
    datos.CodEmpr = QStringLiteral("1");
    datos.Filtros.FStValorIndicador = QStringLiteral("PA");
    // Switches on the personal data filter, which brings BI_EMPLE into the join for the name set
    // on the next line.
    datos.Filtros.FBoFiltroAdicionalEmple = true;
    datos.Filtros.FNomEmpl = QStringLiteral("p%");

    // BI_EMPLE is joined by employee code alone here, so code 100 finds both Pedro and Pepe.
    // DISTINCT reduces that to one code.
    const QString sentencia = SentenciaJoin(datos);
    EXPECT_EQ(sentencia, "SELECT DISTINCT NM_SAPMC.COD_EMPL FROM NM_SAPMC, NM_CONTR, BI_EMPLE "
                         " WHERE NM_SAPMC.COD_EMPR =1 "
                         " AND  NM_SAPMC.COD_EMPR = NM_CONTR.COD_EMPR AND NM_SAPMC.COD_EMPL = "
                         "NM_CONTR.COD_EMPL AND NM_CONTR.IND_ACTI in ('A','P')"
                         " AND  NM_SAPMC.COD_EMPL = BI_EMPLE.COD_EMPL"
                         " AND (UPPER (BI_EMPLE.NOM_EMPL) LIKE UPPER ('p%'))");
    // The inner statement goes into an IN list, so an employee found twice doesn't double the
    // movement rows. The criterion follows after the closing parenthesis and therefore applies to
    // the movements.
    const QString final = SentenciaJoinFinal(datos, sentencia, QStringLiteral(" and (X=1)"));
    EXPECT_EQ(final, "SELECT NM_SAPMC.*  FROM NM_SAPMC NM_SAPMC  WHERE NM_SAPMC.COD_EMPR =1 "
                     " AND NM_SAPMC.COD_EMPL IN ( " +
                         sentencia + ")  and (X=1)");

    // Company 1, contracts A or P, names starting with p: the two rows of employee 100.
    EXPECT_EQ(filas(SentenciaJoinFinal(datos, sentencia, QString())), 2);

    // With the contract number in the match, SentenciaJoin selects the movement rows itself. There
    // is then nothing to wrap, and SentenciaJoinFinal just appends the criterion.
    datos.ConNroCont = true;
    // Adds the company to the BI_EMPLE join, which above matched by employee code alone.
    datos.ConCodEmpr = true;
    // Compared as text and not run, because the NM_SAPMC table created for these tests has no
    // NRO_CONT column.
    const QString conContrato = SentenciaJoin(datos);
    EXPECT_TRUE(conContrato.startsWith("SELECT NM_SAPMC.* FROM"));
    EXPECT_TRUE(conContrato.contains(" NM_SAPMC.COD_EMPL = NM_CONTR.COD_EMPL AND NM_SAPMC.NRO_CONT "
                                     "= NM_CONTR.NRO_CONT"));
    EXPECT_TRUE(conContrato.contains(" AND  NM_SAPMC.COD_EMPR = BI_EMPLE.COD_EMPR AND "
                                     "NM_SAPMC.COD_EMPL = BI_EMPLE.COD_EMPL"));
    EXPECT_EQ(SentenciaJoinFinal(datos, conContrato, QStringLiteral(" and (X=1)")),
              conContrato + "  and (X=1)");
}

// The other cases (a WHERE of the captured SQL, no company, several joins):
// each gives a statement the database runs, with the rows it should select.
// Without a company the employees are matched by code in every company.
TEST_F(JoinQBE, SentenciasValidasEnLosDemasCasos)
{
    struct Caso {
        const char *descripcion;
        const char *sql;
        // 1 when the SQL already has a WHERE, 0 when it has none, so that the added conditions use
        // the right connector.
        int tag;
        // Both an empty text and "0" stand for no company.
        const char *empresa;
        const char *estados;
        const char *nombre;
        const char *consulta;
        int filas;
    };
    const Caso casos[] = {
        {"WHERE of its own, with company",
         "SELECT COD_EMPL FROM NM_SAPMC WHERE FEC_PROC = :PDTFEC_PROC", 1, "1", "A", "", "", 1},
        {"WHERE of its own, no company",
         "SELECT COD_EMPL FROM NM_SAPMC WHERE FEC_PROC = :PDTFEC_PROC", 1, "", "I", "",
         " and (NM_SAPMC.VAL_TRAN=100)", 2},
        {"no WHERE, no company, criterion with where", "SELECT COD_EMPL FROM NM_SAPMC", 0, "0",
         "AJ", "", " where  (NM_SAPMC.VAL_TRAN=100)", 4},
        {"both joins, no company", "SELECT COD_EMPL FROM NM_SAPMC", 0, "", "P", "a%", "", 1},
        {"personal data only, no company", "SELECT COD_EMPL FROM NM_SAPMC", 0, "", "", "pe%",
         " order by NM_SAPMC.COD_EMPL ASC", 4},
        {"nothing to join, no company", "SELECT COD_EMPL FROM NM_SAPMC", 0, "", "", "", "", 5},
    };
    for (const Caso &c : casos) {
        TDatosJoin datos;
        datos.Tabla = QStringLiteral("NM_SAPMC");
        datos.SQLOrig = t(c.sql);
        datos.Tag = c.tag;
        datos.CodEmpr = t(c.empresa);
        datos.Filtros.FStValorIndicador = t(c.estados);
        // The personal data filter is on just when the case has a name, so the cases with a state
        // alone join NM_CONTR and leave BI_EMPLE out.
        datos.Filtros.FBoFiltroAdicionalEmple = *c.nombre != 0;
        datos.Filtros.FNomEmpl = t(c.nombre);
        const QString sentencia = SentenciaJoinFinal(datos, SentenciaJoin(datos), t(c.consulta));
        // Adds the case and its full statement to a failure message; otherwise a wrong count would
        // not show which SQL produced it.
        SCOPED_TRACE(std::string(c.descripcion) + ": " + sentencia.toStdString());
        // A statement the database refuses is reported as a failure of its case, and the loop goes
        // on with the remaining ones.
        try {
            EXPECT_EQ(filas(sentencia), c.filas);
        } catch (const rtl::Exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// --- the selection button ------------------------------------------------------

// What the test's dialog answers and what it was handed.
struct GuionDialogo {
    // False plays a cancelled dialog.
    bool acepta = true;
    QMap<QString, QString> entradas; // by CAMPO text
    QStringList orden;
    // Changes the additional filters as a user would. It runs before the answer is given, so its
    // changes are made even when the dialog is then cancelled.
    std::function<void(TFiltrosAdicionales &)> filtros;

    // Counted here because each dialog is gone by the time a test looks. Equal numbers of created
    // and freed dialogs show that the button lets go of them.
    int creados = 0;
    int liberados = 0;
    QWidget *duenio = nullptr;
    TLlamadaQBE vista;
    // A copy of the list itself. The call holds just a pointer to the button's fields, which later
    // change, so the copied call alone would not preserve what this dialog was shown.
    TListaCampos camposVistos;
};

// Stands in for the window: it answers from the script but composes the criterion with the real
// TablaQBE and AsignarSQL, so the button tests cover those as well. The script belongs to the
// fixture and outlives each dialog.
class DialogoDeGuion : public IDialogoQBE
{
public:
    explicit DialogoDeGuion(GuionDialogo &guion) : FGuion(guion) { ++FGuion.creados; }
    ~DialogoDeGuion() override { ++FGuion.liberados; }

    bool FboGn_LlamarQBE(TLlamadaQBE &pLlamada) override
    {
        // Recorded before anything is changed, so the tests see the call exactly as the button
        // made it.
        FGuion.vista = pLlamada;
        FGuion.camposVistos = *pLlamada.Campos;
        if (FGuion.filtros)
            FGuion.filtros(*pLlamada.Filtros);
        // Leaves before the criterion is composed, so neither the SQL of the call nor the
        // remembered entries change on a cancel.
        if (!FGuion.acepta)
            return false;
        TGrillaCriterios grilla;
        grilla.MascaraFecha = QStringLiteral("dd/mm/yyyy");
        grilla.Tabla = TablaQBE(pLlamada.Tabla, *pLlamada.Campos);
        grilla.Ordenamiento = FGuion.orden;
        // Builds one row per offered field. Without a scripted entry the row takes the field's
        // remembered value, as a dialog filled with the last selection would.
        for (const TArCampos &c : std::as_const(*pLlamada.Campos))
            grilla.Filas.append({FGuion.entradas.value(c.lStNombCampo, c.lStValoCampo),
                                 c.lStTipoCampo, c.lStNombCampo});
        QString criterio;
        // Besides composing the text, this stores the entries in the button's field list, which is
        // how they are still there at the next click.
        AsignarSQL(*pLlamada.Campos, pLlamada.clauswhere, pLlamada.CantCampos, criterio, grilla);
        // AsignarSQL overwrites its target, so the criterion is composed in a separate string and
        // then added to what the call already carries.
        pLlamada.SQL += criterio;
        return true;
    }

private:
    GuionDialogo &FGuion;
};

// A button on a form, with the scripted dialog in place of the real one and the database behind
// it. A test prepares a data set, fills the script, clicks, and then reads the command text, the
// rows and what the dialog was shown.
class BotonQBE : public ::testing::Test, public BaseQBE
{
protected:
    BotonQBE()
    {
        // The factory runs for each dialog the button needs, so every click that gets that far has
        // a new one. The owner passed in is kept to check that it is the form.
        boton.setFabricaDialogo([this](QWidget *duenio) {
            guion.duenio = duenio;
            return std::make_unique<DialogoDeGuion>(guion);
        });
    }

    // The button on a data set whose date parameter it sets before opening.
    void usar(db::ClientDataSet &cds)
    {
        // The parameter is created without a value, which it receives in OnSetupParametros. A
        // statement with :PDTFEC_PROC therefore finds its rows only if the button calls that event
        // before opening.
        cds.params().createParam(db::FieldType::Date, QStringLiteral("PDTFEC_PROC"));
        // Counts the openings, which is how a test can tell an untouched data set from one that
        // was closed and opened again.
        cds.afterOpen = [this](db::DataSet &) { ++aperturas; };
        boton.setDataset(&cds);
        // Holds a reference to the data set, so the data set must exist for as long as the button
        // is clicked.
        boton.OnSetupParametros = [&cds] {
            cds.params().paramByName(QStringLiteral("PDTFEC_PROC")).setAsDate(kMarzo);
        };
    }

    // Joins name and type letter so that a single comparison checks the names, the types and their
    // order. The list is filled by CargarCampos or by a click.
    QStringList nombresOfrecidos() const
    {
        QStringList nombres;
        for (const TArCampos &c : boton.Campos())
            nombres.append(c.lStNombCampo + u':' + c.lStTipoCampo);
        return nombres;
    }

    // Declared before the button and so destroyed after it. A Qt parent destroyed first would try
    // to delete its child, which here is a member and not a heap object.
    QWidget formulario;
    TZSDBQbe boton{&formulario};
    GuionDialogo guion;
    int aperturas = 0;
};

TEST_F(BotonQBE, ConstruccionPlana)
{
    EXPECT_EQ(boton.size(), QSize(28, 28));
    EXPECT_TRUE(boton.autoRaise());
    EXPECT_EQ(boton.toolTip(), "Query By Example");
    EXPECT_FALSE(boton.icon().isNull());
    EXPECT_FALSE(boton.Inicializo());
    EXPECT_EQ(boton.Owner(), &formulario);
}

// Follows one click from start to end. Tag 1 says the SQL has its own WHERE, so both the company
// and the criterion are joined with "and". COD_EMPL isn't among the fields, so the column gets no
// table prefix.
TEST_F(BotonQBE, MovimientoConEmpresaYTagUno)
{
    const QString sql = QStringLiteral(
        "SELECT COD_UNEG, VAL_TRAN\r\nFROM NM_SAPMC\r\nWHERE FEC_PROC = :PDTFEC_PROC\r\n");
    auto cds = dataSet(sql, {campo("COD_UNEG", db::FieldType::String, 10),
                             campo("VAL_TRAN", db::FieldType::Float)});
    usar(*cds);
    boton.setTag(1);
    boton.Inicializar(false);
    EXPECT_EQ(boton.TabEmpr(), "NM_SAPMC");
    EXPECT_FALSE(boton.ExAlias());
    EXPECT_FALSE(boton.ExJoin());

    boton.FCodEmpr = QStringLiteral("1");
    guion.entradas[QStringLiteral("VAL_TRAN")] = QStringLiteral("100");
    boton.Click();

    EXPECT_EQ(guion.vista.clauswhere, 0);
    EXPECT_EQ(guion.vista.Tabla, "NM_SAPMC");
    EXPECT_EQ(guion.duenio, &formulario);
    // The blanks and line ends around the captured SQL are trimmed, while those inside it stay.
    EXPECT_EQ(cds->commandText(), sql.trimmed() + " AND COD_EMPR = 1 and (VAL_TRAN=100)");
    // An assertion, because the row count below means nothing on a closed data set.
    ASSERT_TRUE(cds->active());
    EXPECT_EQ(cds->recordCount(), 2) << "company 1, March, amount 100";
    EXPECT_EQ(guion.liberados, 1);
}

struct CasoEmpresa {
    // Also selects the SQL of the case: with 1 it has a WHERE on the date, with 0 it has none.
    int tag;
    const char *empresa;
    // What the dialog is told. It is 1 just when neither the SQL nor the company clause has
    // supplied a WHERE, because the criterion must then open it.
    qint16 clauswhere;
    const char *textoEsperado; // after the captured SQL
    int filas;
};

class EmpresaYTag : public BotonQBE, public ::testing::WithParamInterface<CasoEmpresa>
{
};

// Inicializar isn't called here, so the click has to capture the SQL itself. COD_EMPL is among the
// fields, so the criterion columns carry the table name while the company condition does not.
TEST_P(EmpresaYTag, ClausulaDeEmpresaYConectorDelCriterio)
{
    const CasoEmpresa &c = GetParam();
    const QString sql = c.tag != 0
                            ? QStringLiteral("SELECT * FROM NM_SAPMC WHERE FEC_PROC = :PDTFEC_PROC")
                            : QStringLiteral("SELECT * FROM NM_SAPMC");
    auto cds = dataSet(sql, {campo("COD_EMPR", db::FieldType::SmallInt),
                             campo("COD_EMPL", db::FieldType::Integer),
                             campo("COD_UNEG", db::FieldType::String, 10),
                             campo("VAL_TRAN", db::FieldType::Float)});
    usar(*cds);
    boton.setTag(c.tag);
    boton.FCodEmpr = t(c.empresa);
    // In lower case although the stored unit is "U1"; the row is found because both sides are
    // turned to upper case.
    guion.entradas[QStringLiteral("COD_UNEG")] = QStringLiteral("u1");
    guion.entradas[QStringLiteral("VAL_TRAN")] = QStringLiteral(">= 100");
    boton.Click();

    EXPECT_EQ(guion.vista.clauswhere, c.clauswhere);
    EXPECT_EQ(cds->commandText(), sql + t(c.textoEsperado));
    EXPECT_EQ(cds->recordCount(), c.filas);
}

// Unit U1 with at least 100 has three rows: company 1 in March and in February, and company 2 in
// March. The date condition of tag 1 removes February and leaves two, and a company narrows them
// to one. " 2 " is trimmed before it goes into the clause.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmpresaYTag,
    ::testing::Values(
        CasoEmpresa{1, "1", 0,
                    " AND COD_EMPR = 1 and (UPPER(NM_SAPMC.COD_UNEG) like UPPER('u1')) and "
                    "(NM_SAPMC.VAL_TRAN >= 100)",
                    1},
        CasoEmpresa{
            1, "", 0,
            " and (UPPER(NM_SAPMC.COD_UNEG) like UPPER('u1')) and (NM_SAPMC.VAL_TRAN >= 100)", 2},
        CasoEmpresa{0, "", 1,
                    " where  (UPPER(NM_SAPMC.COD_UNEG) like UPPER('u1')) and "
                    "(NM_SAPMC.VAL_TRAN >= 100)",
                    3},
        CasoEmpresa{0, "0", 1,
                    " where  (UPPER(NM_SAPMC.COD_UNEG) like UPPER('u1')) and "
                    "(NM_SAPMC.VAL_TRAN >= 100)",
                    3},
        CasoEmpresa{0, " 2 ", 0,
                    " WHERE COD_EMPR = 2 and (UPPER(NM_SAPMC.COD_UNEG) like UPPER('u1')) and "
                    "(NM_SAPMC.VAL_TRAN >= 100)",
                    1}));

// With an alias, the offered columns, the company and the ordering are all qualified by it. The
// table name would not do, since SQL no longer accepts NM_CONTR as a qualifier once it has been
// given the alias C.
TEST_F(BotonQBE, AliasCalificaColumnasYEmpresa)
{
    auto cds = dataSet(
        QStringLiteral("SELECT C.COD_EMPL, C.COD_CARG FROM NM_CONTR C"),
        {campo("COD_EMPL", db::FieldType::Integer), campo("COD_CARG", db::FieldType::String, 10)});
    usar(*cds);
    boton.Inicializar(false);
    boton.FCodEmpr = QStringLiteral("1");
    // The key carries the alias because the script looks entries up by the name the field is
    // offered under.
    guion.entradas[QStringLiteral("C.COD_CARG")] = QStringLiteral("aux%");
    guion.orden = QStringList{QStringLiteral("C.COD_EMPL - DESC")};
    boton.Click();

    EXPECT_EQ(boton.TabEmpr(), "C");
    EXPECT_TRUE(boton.ExAlias());
    EXPECT_EQ(nombresOfrecidos(), QStringList({"C.COD_EMPL:I", "C.COD_CARG:S"}));
    EXPECT_EQ(cds->commandText(),
              "SELECT C.COD_EMPL, C.COD_CARG FROM NM_CONTR C WHERE C.COD_EMPR = 1 and "
              "(UPPER(C.COD_CARG) like UPPER('aux%')) order by C.COD_EMPL DESC");
    ASSERT_EQ(cds->recordCount(), 2);
    // Company 1 has two assistants, 101 and 102, and the data set stands on its first row after
    // opening. 102 there proves that the descending order was applied.
    EXPECT_EQ(cds->fieldByName(QStringLiteral("COD_EMPL"))->asInteger(), 102);
}

// With several tables no single prefix fits all columns, so each field takes the text of the
// select item at its position. NOMBRE is a name given in the select list and stays without a
// table.
TEST_F(BotonQBE, VariasTablasNombranColumnasPorLaListaSelect)
{
    const db::FieldDefs campos = {campo("COD_EMPL", db::FieldType::Integer),
                                  campo("NOMBRE", db::FieldType::String, 40)};
    auto cds = dataSet(QStringLiteral("SELECT A.COD_EMPL, B.NOM_EMPL AS NOMBRE FROM NM_CONTR A, "
                                      "BI_EMPLE B WHERE A.COD_EMPL = B.COD_EMPL"),
                       campos);
    usar(*cds);
    boton.Inicializar(false);
    // Fills the field list without a click. It needs the SQL analysis that Inicializar has just
    // made.
    boton.CargarCampos();
    EXPECT_TRUE(boton.ExJoin());
    EXPECT_EQ(nombresOfrecidos(), QStringList({"A.COD_EMPL:I", "NOMBRE:S"}));

    // A star in the select list cannot be matched by position: bare names.
    auto estrella =
        dataSet(QStringLiteral("SELECT A.*, B.NOM_EMPL FROM NM_CONTR A, BI_EMPLE B"), campos);
    // The button still holds the analysis of the previous data set, so Inicializar must run again
    // after the change. This list has two items and two fields, so comparing the counts would not
    // reveal the star.
    boton.setDataset(estrella.get());
    boton.Inicializar(false);
    boton.CargarCampos();
    EXPECT_EQ(nombresOfrecidos(), QStringList({"COD_EMPL:I", "NOMBRE:S"}));
}

TEST_F(BotonQBE, CamposOfrecidosYSuTipo)
{
    auto cds = dataSet(
        QStringLiteral("SELECT * FROM BI_EMPLE"),
        {campo("COD_EMPR", db::FieldType::SmallInt), campo("NOM_EMPL", db::FieldType::String, 40),
         campo("NOM_WIDE", db::FieldType::WideString, 40), campo("FEC_INGR", db::FieldType::Date),
         campo("FEC_HORA", db::FieldType::DateTime), campo("HOR_INGR", db::FieldType::Time),
         campo("VAL_SALA", db::FieldType::Currency), campo("CALCULADO", db::FieldType::Integer),
         campo("OCULTO", db::FieldType::Integer), campo("adj_guid", db::FieldType::String, 38),
         campo("EXCLUIDO", db::FieldType::Integer), campo("ACT_USUA", db::FieldType::String, 8),
         campo("CAS_CONT", db::FieldType::Integer)});
    cds->fieldByName(QStringLiteral("CALCULADO"))->setFieldKind(db::FieldKind::Calculated);
    cds->fieldByName(QStringLiteral("OCULTO"))->setVisible(false);
    cds->fieldByName(QStringLiteral("NOM_EMPL"))->setDisplayLabel(QStringLiteral("Nombres"));
    boton.setDataset(cds.get());
    // The exclusion is written in lower case and the field in upper case, yet it must match.
    // CAS_CONT is treated differently: its own visibility decides whether it stays in this list.
    boton.setExcluirCampos({QStringLiteral("excluido"), QStringLiteral("CAS_CONT")});

    const QStringList comunes = {"NOM_EMPL:S", "NOM_WIDE:I", "FEC_INGR:D",
                                 "FEC_HORA:D", "HOR_INGR:I", "VAL_SALA:I"};
    boton.Inicializar(false);
    boton.CargarCampos();
    EXPECT_EQ(nombresOfrecidos(), comunes + QStringList{"CAS_CONT:I"})
        << "a visible CAS_CONT leaves the exclusion list";
    // The six common fields and CAS_CONT.
    EXPECT_EQ(boton.CantCampos(), 7);
    EXPECT_EQ(boton.Campos().first().lStDescCampo, "Nombres");
    EXPECT_EQ(boton.ExcluirCampos(), QStringList{"excluido"});

    // Once hidden, CAS_CONT must be put back in the exclusion list that the first pass removed it
    // from.
    cds->fieldByName(QStringLiteral("CAS_CONT"))->setVisible(false);
    // True offers the audit column ACT_USUA too. The next call with false leaves it out again, so
    // the choice isn't carried over from one call to the next.
    boton.Inicializar(true);
    boton.CargarCampos();
    EXPECT_EQ(nombresOfrecidos(), comunes + QStringList{"ACT_USUA:S"}) << "audit columns";
    EXPECT_EQ(boton.ExcluirCampos(), QStringList({"excluido", "CAS_CONT"}));

    boton.setRefrescar(true);
    boton.Inicializar(false);
    boton.CargarCampos();
    EXPECT_EQ(nombresOfrecidos(), QStringList{"COD_EMPR:I"} + comunes)
        << "Refrescar offers the company";
}

// The first click keeps the SQL as it was before any criterion, and later clicks build on that
// text. Building on the current command text would give "(VAL_TRAN=100)" followed by the 250
// condition, which no row meets.
TEST_F(BotonQBE, ElPrimerClicCapturaElSQLYLosCriteriosNoSeAcumulan)
{
    const QString sql = QStringLiteral("SELECT COD_UNEG, VAL_TRAN FROM NM_SAPMC");
    auto cds = dataSet(sql, {campo("COD_UNEG", db::FieldType::String, 10),
                             campo("VAL_TRAN", db::FieldType::Float)});
    usar(*cds);
    guion.entradas[QStringLiteral("VAL_TRAN")] = QStringLiteral("100");
    boton.Click();
    EXPECT_TRUE(boton.Inicializo());
    EXPECT_EQ(boton.SQLOrig(), sql);
    EXPECT_EQ(cds->commandText(), sql + " where  (VAL_TRAN=100)");

    guion.entradas[QStringLiteral("VAL_TRAN")] = QStringLiteral("250");
    boton.Click();
    EXPECT_EQ(cds->commandText(), sql + " where  (VAL_TRAN=250)");
    EXPECT_EQ(cds->recordCount(), 1);
}

// OnClick runs before anything else, so an error in it must leave the button uninitialised, the
// dialog uncreated and the data set open.
TEST_F(BotonQBE, UnErrorDelOnClickTerminaElClic)
{
    auto cds = dataSet(QStringLiteral("SELECT COD_UNEG FROM NM_SAPMC"),
                       {campo("COD_UNEG", db::FieldType::String, 10)});
    usar(*cds);
    // Opened by the test itself, which accounts for the one opening counted below.
    cds->open();
    boton.OnClick = [] {
        throw rtl::Exception(QStringLiteral("Por favor asigne una fecha inicial"));
    };

    EXPECT_THROW(boton.Click(), rtl::Exception);
    EXPECT_EQ(guion.creados, 0);
    EXPECT_FALSE(boton.Inicializo());
    EXPECT_TRUE(cds->active());
    EXPECT_EQ(aperturas, 1);

    // A real click hands the error to the application.
    ui::Application aplicacion;
    QString mostrado;
    aplicacion.setOnException(
        [&](const std::exception &e) { mostrado = QString::fromUtf8(e.what()); });
    // click() is Qt's own method and takes the path of a mouse click, where no caller can catch
    // the error. Click() above throws to its caller.
    boton.click();
    EXPECT_EQ(mostrado, "Por favor asigne una fecha inicial");
    EXPECT_EQ(guion.creados, 0);
}

// Three clicks: one accepted with 100, one cancelled with 250, and one that shows what is still
// remembered.
TEST_F(BotonQBE, CancelarNoTocaElDataSetYConservaLaUltimaSeleccion)
{
    auto cds = dataSet(
        QStringLiteral("SELECT COD_UNEG, VAL_TRAN FROM NM_SAPMC"),
        {campo("COD_UNEG", db::FieldType::String, 10), campo("VAL_TRAN", db::FieldType::Float)});
    usar(*cds);
    guion.entradas[QStringLiteral("VAL_TRAN")] = QStringLiteral("100");
    boton.Click();
    const QString aplicado = cds->commandText();
    ASSERT_EQ(aperturas, 1);

    guion.acepta = false;
    guion.entradas[QStringLiteral("VAL_TRAN")] = QStringLiteral("250");
    // Longer than the button keeps: 300 letters go in and 255 come back.
    guion.filtros = [](TFiltrosAdicionales &f) { f.FStValorIndicador = QString(300, u'A'); };
    boton.Click();
    // Still the one opening of the accepted click.
    EXPECT_EQ(aperturas, 1) << "not reopened";
    EXPECT_TRUE(cds->active()) << "not closed";
    EXPECT_EQ(cds->commandText(), aplicado);
    EXPECT_EQ(boton.Filtros().FStValorIndicador.size(), 255)
        << "the filter state comes back even when cancelled";

    guion.filtros = {};
    boton.Click();
    // The dialog is shown the entry of the last accepted click. The 250 typed before cancelling
    // never reached the field list.
    EXPECT_EQ(guion.camposVistos.at(1).lStValoCampo, "100");
    EXPECT_EQ(guion.liberados, 3);
}

// "> >" begins with an operator and has nothing unbalanced, so it gets into the criterion and it
// is the database that refuses it. The button then raises a general error with the database's
// message followed by the statement that failed.
TEST_F(BotonQBE, ErrorDeBaseDeDatosConElCriterio)
{
    auto cds = dataSet(
        QStringLiteral("SELECT COD_UNEG, VAL_TRAN FROM NM_SAPMC"),
        {campo("COD_UNEG", db::FieldType::String, 10), campo("VAL_TRAN", db::FieldType::Float)});
    usar(*cds);
    guion.entradas[QStringLiteral("VAL_TRAN")] = QStringLiteral("> >");
    const QString fallido =
        QStringLiteral("SELECT COD_UNEG, VAL_TRAN FROM NM_SAPMC where  (VAL_TRAN > >)");
    try {
        boton.Click();
        ADD_FAILURE() << "no error";
    } catch (const rtl::DatabaseError &) {
        ADD_FAILURE() << "raised again as a general error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().endsWith("\rCriterio de Busqueda :\r" + fallido))
            << e.message().toStdString();
        // The separator text is 24 characters long, counting its two line ends, so a longer
        // message has something in front of it.
        EXPECT_GT(e.message().size(), fallido.size() + 24) << "the database's message first";
        EXPECT_EQ(boton.MensajeError(), e.message());
    }
    // After the failure the data set stays closed with the refused statement in place, and the
    // dialog is freed even though the click ended in an error.
    EXPECT_FALSE(cds->active());
    EXPECT_EQ(cds->commandText(), fallido);
    EXPECT_EQ(guion.liberados, 1);
}

// The remembered entry belongs to the column and not to its qualified name: NOM_EMPL and
// B.NOM_EMPL are the same field, so "pe%" must move over to the new name.
TEST_F(BotonQBE, LaEntradaSobreviveCuandoLaColumnaTomaAlias)
{
    auto cds = dataSet(QStringLiteral("SELECT NOM_EMPL FROM BI_EMPLE"),
                       {campo("NOM_EMPL", db::FieldType::String, 40)});
    usar(*cds);
    boton.Inicializar(false);
    guion.entradas[QStringLiteral("NOM_EMPL")] = QStringLiteral("pe%");
    boton.Click();
    EXPECT_EQ(cds->recordCount(), 3);

    cds->close();
    cds->setCommandText(QStringLiteral("SELECT B.NOM_EMPL FROM BI_EMPLE B"));
    // Captures the changed SQL. Without this call the button would go on working from the text it
    // kept at the first initialisation.
    boton.Inicializar(false);
    // With the script empty and the dialog cancelled, the value seen below can only come from the
    // button's own memory.
    guion.entradas.clear();
    guion.acepta = false;
    boton.Click();
    ASSERT_EQ(guion.camposVistos.size(), 1);
    EXPECT_EQ(guion.camposVistos[0].lStNombCampo, "B.NOM_EMPL");
    EXPECT_EQ(guion.camposVistos[0].lStValoCampo, "pe%");
}

// With an additional filter set, the click replaces the whole statement by the join form instead
// of extending the captured SQL. The result selects NM_SAPMC.*, whatever columns the captured SQL
// named.
TEST_F(BotonQBE, FiltrosAdicionalesAplicanConJoin)
{
    const QString sql = QStringLiteral("SELECT COD_EMPL, COD_UNEG FROM NM_SAPMC");
    auto cds = dataSet(sql, {campo("COD_EMPL", db::FieldType::Integer),
                             campo("COD_UNEG", db::FieldType::String, 10)});
    usar(*cds);
    boton.setPermiteFiltro(true);
    boton.FCodEmpr = QStringLiteral("1");
    // The state and the position are separate conditions on the same contract. In company 1,
    // "aux%" fits 101 and 102, but 102 has state J, which leaves 101.
    guion.filtros = [](TFiltrosAdicionales &f) {
        f.FStValorIndicador = QStringLiteral("PA");
        f.FBoFiltroAdicionalContr = true;
        f.FCodCarg = QStringLiteral("aux%");
    };
    // The dialog's own criterion still applies. It comes after the IN list and is qualified by the
    // table, because the fields include COD_EMPL.
    guion.entradas[QStringLiteral("COD_UNEG")] = QStringLiteral("U%");
    boton.Click();

    EXPECT_TRUE(guion.vista.PermiteFiltro);
    EXPECT_EQ(boton.Driver(), "MSSQL");
    EXPECT_EQ(cds->commandText(),
              "SELECT NM_SAPMC.*  FROM NM_SAPMC NM_SAPMC  WHERE NM_SAPMC.COD_EMPR =1  AND "
              "NM_SAPMC.COD_EMPL IN ( SELECT DISTINCT NM_SAPMC.COD_EMPL FROM NM_SAPMC, NM_CONTR "
              " WHERE NM_SAPMC.COD_EMPR =1  AND  NM_SAPMC.COD_EMPR = NM_CONTR.COD_EMPR AND "
              "NM_SAPMC.COD_EMPL = NM_CONTR.COD_EMPL AND (UPPER (NM_CONTR.COD_CARG) LIKE UPPER "
              "('aux%')) AND NM_CONTR.IND_ACTI in ('A','P')) "
              " and (UPPER(NM_SAPMC.COD_UNEG) like UPPER('U%'))");
    ASSERT_EQ(cds->recordCount(), 1) << "company 1, an assistant active or pensioned: 101";
    EXPECT_EQ(cds->fieldByName(QStringLiteral("COD_EMPL"))->asInteger(), 101);
}

// A db::Query has no command text of a client data set for the button to replace, so its statement
// must come through unchanged. Kquery leaves it closed and KqueryJoin opens it again, and both run
// OnSetupParametros once.
TEST_F(BotonQBE, OtroDataSetConservaSuSentencia)
{
    db::Query movimiento;
    // Connected directly to the database, without the provider the other tests go through.
    movimiento.setConnection(&Conexion());
    const QString sql = QStringLiteral("SELECT COD_UNEG FROM NM_SAPMC");
    movimiento.setSqlText(sql);
    movimiento.open();
    int preparaciones = 0;
    boton.setDataset(&movimiento);
    boton.OnSetupParametros = [&] { ++preparaciones; };
    boton.FCodEmpr = QStringLiteral("1");
    boton.Inicializar(false);

    // The condition is never true, so if it reached the statement no row could be returned after
    // reopening.
    boton.Kquery(QStringLiteral(" and (1=0)"));
    EXPECT_FALSE(movimiento.active()) << "left closed";
    EXPECT_EQ(preparaciones, 1);

    boton.KqueryJoin(QStringLiteral(" and (1=0)"));
    EXPECT_TRUE(movimiento.active()) << "reopened as it was";
    // All five movements, which shows that neither the condition nor company 1 was applied.
    EXPECT_EQ(movimiento.recordCount(), 5);
    EXPECT_EQ(movimiento.sqlText().trimmed(), sql);
    EXPECT_EQ(preparaciones, 2);
}

} // namespace
