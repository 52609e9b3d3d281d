// Query helpers: re-running parameterised queries only when needed, the
// condition and sort clauses of statement texts, data sets of the
// application's components, and the database server settings.
#include "GnLibreTestSupport.h"

#include "library/UGnLibreSesion.h"
#include "library/forms/UGnLibreComponentes.h"

#include "data/USClientDataSet.h"
#include "data/USDatabase.h"
#include "data/USQuery.h"
#include "db/ClientDataSet.h"

#include "db/Field.h"

#include "rtl/Exception.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

std::string s(const QString &pStTexto)
{
    return pStTexto.toStdString();
}

// A query over a private in-memory table with two parameters, counting how
// often it opens.
class GnLibreReConsultarTest : public GnLibreTest
{
protected:
    void SetUp() override
    {
        GnLibreTest::SetUp();
        base.setDriverName(QStringLiteral("SQLITE"));
        // An in-memory database lives only as long as its connection, so the queries here must use
        // base itself.
        base.setConnectionString(QStringLiteral(":memory:"));
        base.open();
        base.execSql(QStringLiteral("CREATE TABLE T (N INTEGER, L VARCHAR(1))"));
        // The 'A' row is there twice so that a query for 1 and 'A' has a second row to move to;
        // the first-row test depends on it.
        base.execSql(QStringLiteral("INSERT INTO T VALUES (1, 'A'), (1, 'A'), (1, 'B')"));
        qry.setObjectName(QStringLiteral("QryPrueba"));
        qry.setConnection(&base);
        qry.setSqlText(QStringLiteral("SELECT N, L FROM T WHERE N = :PIN_N AND L = :PST_L"));
        // The types are declared up front because ReConsultar converts the values it assigns to
        // the declared type.
        qry.paramByName(QStringLiteral("PIN_N")).setDataType(db::FieldType::Integer);
        qry.paramByName(QStringLiteral("PST_L")).setDataType(db::FieldType::String);
        qry.afterOpen = [this](db::DataSet &) { ++aperturas; };
    }

    // Declared before qry so that the query is destroyed while its connection still exists.
    SDatabase base;
    SQuery qry;
    int aperturas = 0;
};

TEST_F(GnLibreReConsultarTest, ReOpensOnlyWhenAValueChangesIsMissingOrItIsForced)
{
    struct Paso {
        const char *nombre;
        QList<rtl::Variant> valores;
        bool forzar;
        bool reabre;
        const char *segundo; // the second parameter afterwards
    };
    // The steps run on one query, each starting from the state the previous one left. A null or
    // empty value keeps the parameter's old value yet still reopens the query. The text "1" counts
    // as equal to the integer 1 already assigned, so nothing reopens. An empty list reopens with
    // the parameters as they stand.
    const Paso pasos[] = {
        {"cerrada", {1, "A"}, false, true, "A"},
        {"mismos valores", {1, "A"}, false, false, "A"},
        {"otro texto", {1, "B"}, false, true, "B"},
        {"vuelve a A", {1, "A"}, false, true, "A"},
        {"nulo conserva el anterior", {1, rtl::Variant::null()}, false, true, "A"},
        {"vacío conserva el anterior", {1, rtl::Variant()}, false, true, "A"},
        {"número como texto", {"1", "A"}, false, false, "A"},
        {"forzada", {1, "A"}, true, true, "A"},
        {"lista vacía", {}, false, true, "A"},
    };
    for (const Paso &paso : pasos) {
        SCOPED_TRACE(paso.nombre);
        const int antes = aperturas;
        // The unforced steps leave out the last argument, so the short form of the call is tested
        // as well.
        if (paso.forzar)
            lib.ReConsultar(&qry, paso.valores, true);
        else
            lib.ReConsultar(&qry, paso.valores);
        EXPECT_EQ(aperturas - antes, paso.reabre ? 1 : 0);
        EXPECT_TRUE(qry.active());
        EXPECT_EQ(qry.paramByName(QStringLiteral("PST_L")).asString(),
                  QString::fromUtf8(paso.segundo));
    }
}

// Callers can rely on standing at the first row after ReConsultar whether or not it reopened. The
// single opening counted shows that the second call only moved the cursor.
TEST_F(GnLibreReConsultarTest, AnOpenQueryLeftAsItIsGoesBackToItsFirstRow)
{
    lib.ReConsultar(&qry, {1, "A"});
    qry.next();
    ASSERT_FALSE(qry.bof());
    lib.ReConsultar(&qry, {1, "A"});
    EXPECT_EQ(aperturas, 1);
    EXPECT_TRUE(qry.bof());
}

// One value is given for two parameters. The message counts from 1, so PST_L is parameter 2, and
// the query is identified by its object name. The check comes before the opening, hence no opening
// is counted.
TEST_F(GnLibreReConsultarTest, AnUnassignedParameterIsNamedByPositionAndTheQueryStaysClosed)
{
    try {
        lib.ReConsultar(&qry, {1});
        FAIL() << "sin error";
    } catch (const rtl::Exception &error) {
        EXPECT_EQ(error.message(),
                  QString::fromUtf8("No se ha asignado el parámetro 2 de la consulta QryPrueba"));
    }
    EXPECT_FALSE(qry.active());
    EXPECT_EQ(aperturas, 0);
}

TEST_F(GnLibreReConsultarTest, ValuesAreAssignedByTheParameterTypeElseByTheirOwn)
{
    struct Caso {
        const char *nombre;
        db::FieldType declarado;
        rtl::Variant valor;
        rtl::VarType tipoAsignado;
        db::FieldType tipoParametro;
    };
    // A declared type decides the conversion, so the text "7" becomes an integer. Byte and
    // Currency parameters end up as Integer and Float. Without a declared type the value's own
    // type decides; an unsigned 16-bit word widens to 32 bits, since 65535 would not fit a signed
    // 16-bit number.
    const Caso casos[] = {
        {"texto a entero", db::FieldType::Integer, "7", rtl::VarType::Integer,
         db::FieldType::Integer},
        {"entero a texto", db::FieldType::String, 7, rtl::VarType::String, db::FieldType::String},
        {"16 bits", db::FieldType::SmallInt, 7, rtl::VarType::SmallInt, db::FieldType::SmallInt},
        {"8 bits sin signo a 32", db::FieldType::Byte, 7, rtl::VarType::Integer,
         db::FieldType::Integer},
        {"moneda a flotante", db::FieldType::Currency, 2.5, rtl::VarType::Double,
         db::FieldType::Float},
        {"fecha y hora", db::FieldType::DateTime, fecha(2024, 3, 5), rtl::VarType::Date,
         db::FieldType::DateTime},
        {"sin tipo: 16 bits", db::FieldType::Unknown, qint16(7), rtl::VarType::SmallInt,
         db::FieldType::SmallInt},
        {"sin tipo: palabra a 32", db::FieldType::Unknown, quint16(7), rtl::VarType::Integer,
         db::FieldType::Integer},
        {"sin tipo: fecha a fecha y hora", db::FieldType::Unknown, fecha(2024, 3, 5),
         rtl::VarType::Date, db::FieldType::DateTime},
        {"sin tipo: 64 bits como viene", db::FieldType::Unknown, qint64(7), rtl::VarType::Int64,
         db::FieldType::LargeInt},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new query per case, so no parameter type carries over from the case before.
        SQuery q;
        q.setObjectName(QStringLiteral("QryTipos"));
        q.setConnection(&base);
        // The parameter is compared with no column, so its type can come only from the declaration
        // or the value.
        q.setSqlText(QStringLiteral("SELECT :P AS V"));
        q.paramByName(QStringLiteral("P")).setDataType(caso.declarado);
        lib.ReConsultar(&q, {caso.valor});
        const db::Param &p = q.paramByName(QStringLiteral("P"));
        EXPECT_EQ(p.value().type(), caso.tipoAsignado) << s(p.value().typeName());
        EXPECT_EQ(p.dataType(), caso.tipoParametro);
        EXPECT_TRUE(q.active());
    }
}

// --- statement texts ------------------------------------------------------------

TEST_F(GnLibreTest, ConditionRunsFromWhereToTheBlankBeforeTheSortOrGroupingClause)
{
    // The condition ends before ORDER BY if there is one, otherwise before GROUP BY. With both
    // present the grouping therefore stays in the result, as in the second case. Letter case is
    // kept, line breaks at the end are dropped, and a text without a condition gives an empty
    // string even if it sorts.
    const std::pair<const char *, const char *> casos[] = {
        {"select * from t where a = 1 order by b", "where a = 1"},
        {"SELECT A, COUNT(*) FROM T WHERE A > 0 GROUP BY A ORDER BY A", "WHERE A > 0 GROUP BY A"},
        {"select * from t Where a = 1 group by a", "Where a = 1"},
        {"select * from t where a = 1", "where a = 1"},
        {"select * from t\r\nwhere a = 1\r\n", "where a = 1"},
        {"select * from t", ""},
        {"select * from t order by b", ""},
    };
    for (const auto &[texto, esperado] : casos) {
        SClientDataSet cds;
        cds.setCommandText(QString::fromUtf8(texto));
        EXPECT_EQ(lib.SentenciaWhere(&cds), QString::fromUtf8(esperado)) << texto;
    }
}

TEST_F(GnLibreReConsultarTest, SortOrderIsReplacedRemovedOrRefused)
{
    // Gives N a second value, so sorting by N downwards starts at 'C' and sorting by L upwards at
    // 'A'. The first letter then tells which order was applied. It also brings the table to four
    // rows for the final count.
    base.execSql(QStringLiteral("INSERT INTO T VALUES (2, 'C')"));
    qry.setSqlText(QStringLiteral("SELECT N, L FROM T\nORDER BY L DESC"));
    const auto primeraLetra = [this] { return qry.fieldByName(QStringLiteral("L"))->asString(); };

    // The old clause, DESC included, is replaced rather than extended, and the query is open again
    // afterwards.
    lib.VerOrden(&qry, QStringLiteral("L"));
    EXPECT_EQ(qry.sqlText(), QStringLiteral("SELECT N, L FROM T\n ORDER BY L\n"));
    EXPECT_TRUE(qry.active());
    EXPECT_EQ(primeraLetra(), QStringLiteral("A"));

    lib.VerOrden(&qry, QStringLiteral("N DESC, 2 asc"));
    EXPECT_EQ(primeraLetra(), QStringLiteral("C"));

    // An order of blanks removes the clause and still reopens the query.
    lib.VerOrden(&qry, QStringLiteral("   "));
    EXPECT_EQ(qry.sqlText(), QStringLiteral("SELECT N, L FROM T\n"));
    EXPECT_TRUE(qry.active());

    // Any ordering expression the engine reads.
    const std::pair<const char *, const char *> expresiones[] = {
        {"lower(L) DESC", "C"}, {"L COLLATE NOCASE DESC NULLS LAST", "C"},
        {"\"N\" DESC", "C"},    {"CASE WHEN L = 'A' THEN 1 ELSE 0 END, N DESC", "C"},
        {"(SELECT 1), L", "A"}, {"replace(L, ';', '') DESC", "C"},
    };
    // The semicolon inside the quoted literal of replace is accepted; only one outside a literal
    // ends the statement. In the CASE order 'A' gets 1 and the others 0, so N DESC then puts 'C'
    // first. The constant (SELECT 1) ties all rows and leaves the choice to L, which gives 'A'.
    for (const auto &[orden, primera] : expresiones) {
        EXPECT_NO_THROW(lib.VerOrden(&qry, QString::fromUtf8(orden))) << orden;
        EXPECT_TRUE(qry.active()) << orden;
        EXPECT_EQ(primeraLetra(), QString::fromUtf8(primera)) << orden;
    }
    // Removes the last accepted order, so the text compared after each refusal is the plain
    // statement.
    lib.VerOrden(&qry, QString());

    // Text that ends the statement or leaves a literal or comment open.
    for (const char *orden : {"L; DELETE FROM T", "L;", "L DESC /* abierto", "L = 'x"}) {
        EXPECT_THROW(lib.VerOrden(&qry, QString::fromUtf8(orden)), rtl::Exception) << orden;
        // A refused order must leave the previous statement text as it was.
        EXPECT_EQ(qry.sqlText(), QStringLiteral("SELECT N, L FROM T\n"));
    }
    // Counts through a separate query: four rows show that the DELETE in the refused text never
    // ran.
    SQuery cuenta;
    cuenta.setConnection(&base);
    cuenta.setSqlText(QStringLiteral("SELECT COUNT(*) AS C FROM T"));
    cuenta.open();
    EXPECT_EQ(cuenta.fieldByName(QStringLiteral("C"))->asInteger(), 4);
}

// --- data sets of the application's components -----------------------------------

TEST_F(GnLibreTest, DataSetIsTakenFromTheApplicationComponentNamedLikeItsOwner)
{
    ui::Application app;
    auto *registrado = app.createDataModule<QObject>();
    registrado->setObjectName(QStringLiteral("Dtm_Nomina"));
    // A child of the registered module, which is how a search by owner and name can reach it; the
    // module also deletes it.
    auto *delRegistrado = new db::ClientDataSet(registrado);
    delRegistrado->setObjectName(QStringLiteral("CdsEmpleados"));

    struct Caso {
        const char *dueno;
        const char *dataSet;
        bool delComponente;
    };
    // Both names must match exactly: a missing underscore in the owner's name is enough to miss.
    // In that case the data set passed in comes back, not null.
    const Caso casos[] = {
        {"Dtm_Nomina", "CdsEmpleados", true},
        {"Dtm_Nomina", "CdsOtros", false},
        {"DtmNomina", "CdsEmpleados", false},
        {"Dtm_Otro", "CdsEmpleados", false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.dueno) + "." + caso.dataSet);
        QObject dueno;
        dueno.setObjectName(QString::fromUtf8(caso.dueno));
        // dueno owns the data set, which supplies the owner name for the lookup and frees it at
        // the end of each pass.
        auto *dado = new db::ClientDataSet(&dueno);
        dado->setObjectName(QString::fromUtf8(caso.dataSet));
        EXPECT_EQ(BuscarDataset(dado), caso.delComponente ? delRegistrado : dado);
    }
}

// --- grid columns -------------------------------------------------------------------

TEST_F(GnLibreTest, ColumnNumberIsTheFirstColumnShowingTheFieldExactlyAsNamed)
{
    ui::DBGrid grilla;
    // OBS_ERVA stands at positions 1 and 3, so the answer 1 shows that the first match wins. The
    // lower-case name at 2 must be skipped.
    for (const char *campo : {"COD_UNEG", "OBS_ERVA", "obs_erva", "OBS_ERVA"})
        grilla.columns()->add(QString::fromLatin1(campo));
    grilla.columns()->at(0)->setVisible(false);
    EXPECT_EQ(NumeroColumna(&grilla, QStringLiteral("COD_UNEG")), 0) << "a hidden column counts";
    EXPECT_EQ(NumeroColumna(&grilla, QStringLiteral("OBS_ERVA")), 1);
    EXPECT_EQ(NumeroColumna(&grilla, QStringLiteral("obs_erva")), 2) << "case counts";
    try {
        // A field without a column raises an error instead of returning -1. The 4 in the message
        // is the number of columns, one past the last valid index, 3.
        NumeroColumna(&grilla, QStringLiteral("NIT_TERC"));
        ADD_FAILURE() << "a field no column shows must raise";
    } catch (const rtl::Exception &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Índice de lista fuera de los límites (4)"));
    }
}

// --- database server settings ---------------------------------------------------

class GnLibreTextosIniTest : public GnLibreTest
{
protected:
    // Points the library's root folder at a temporary one, so the tests read their own Textos.ini.
    // The Version folder must exist first, because escribir creates only the file.
    void SetUp() override
    {
        GnLibreTest::SetUp();
        rootAnterior = qgetenv("LURIEN_ROOT");
        qputenv("LURIEN_ROOT", raiz.path().toLocal8Bit());
        QDir(raiz.path()).mkpath(QStringLiteral("Version"));
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would otherwise look in a
        // folder that has been deleted.
        qputenv("LURIEN_ROOT", rootAnterior);
        GnLibreTest::TearDown();
    }
    // Truncating drops the previous content, so each case sees only its own settings. Tests
    // rewrite the file between calls and expect the new value, so the library may not keep the
    // first one it read.
    void escribir(const QByteArray &contenido)
    {
        QFile ini(raiz.filePath(QStringLiteral("Version/Textos.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(contenido);
    }

    QTemporaryDir raiz;
    QByteArray rootAnterior;
};

TEST_F(GnLibreTextosIniTest, VersionIsTheNumberOfTheSettingElse65)
{
    // Section and key match regardless of case, so [version] with mssql=80 gives 80. An empty
    // file, a missing key and a value that is not a number all fall back to 65.
    const std::pair<const char *, int> casos[] = {
        {"", 65},
        {"[VERSION]\nOTRA=80\n", 65},
        {"[version]\nmssql=80\n", 80},
        {"[VERSION]\nMSSQL=ochenta\n", 65},
    };
    for (const auto &[contenido, esperado] : casos) {
        escribir(contenido);
        EXPECT_EQ(lib.VersionMSSQL(), esperado) << contenido;
    }
}

TEST_F(GnLibreTextosIniTest, ServerDateUsesTheConfiguredPatternAndRefusesNone)
{
    escribir("[FormatoFechaServidor]\nFormato=yyyy-mm-dd\n");
    EXPECT_EQ(lib.FechaServidor(fecha(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // A key that is present but empty is an error: no default pattern is used, since the server
    // could misread a date written in the wrong order.
    escribir("[FormatoFechaServidor]\nFormato=\n");
    try {
        lib.FechaServidor(fecha(2024, 3, 5));
        FAIL() << "sin error";
    } catch (const rtl::Exception &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    }
}

// Driver names match in either case. Both settings put the day first, so 05/03/2024 means 5 March
// on either server. Other drivers, and an empty name, get an empty list.
TEST(GnLibreSesion, EachEngineTakesItsSessionSettings)
{
    EXPECT_EQ(SentenciasDeSesion(QStringLiteral("mssql")),
              (QStringList{"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}));
    EXPECT_EQ(SentenciasDeSesion(QStringLiteral("ORA")),
              QStringList{"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"});
    for (const char *driver : {"SQLITE", "PG", ""})
        EXPECT_TRUE(SentenciasDeSesion(QString::fromUtf8(driver)).isEmpty()) << driver;
}

// SQLite does not understand statements such as SET DATEFORMAT, so sending them on opening would
// fail here.
TEST_F(GnLibreTest, OwnConnectionOpensWithoutSettingsOnOtherEngines)
{
    lib.DBGnLibre->setDriverName(QStringLiteral("SQLITE"));
    lib.DBGnLibre->setConnectionString(QStringLiteral(":memory:"));
    lib.DBGnLibre->open();
    EXPECT_TRUE(lib.DBGnLibre->isConnected());
}

} // namespace
