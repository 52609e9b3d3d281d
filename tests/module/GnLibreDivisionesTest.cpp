// Political division names and parameterised client data sets through the
// real application server on SQLite and PostgreSQL (its demo data: Colombia
// with Antioquia, Bogotá and their municipalities and localities).
#include "GnLibreTestSupport.h"

#include "EngineTest.h"
#include "TestDatabases.h"

#include "data/USClientDataSet.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include "rtl/Exception.h"

namespace
{

class GnLibreDivisionesTest : public GnLibreTest,
                              public ::testing::WithParamInterface<suitedb::Dialect>
{
protected:
    // The parent's SetUp runs before the connection is made. The parameter is the database engine,
    // so each TEST_P of this fixture runs once on SQLite and once on PostgreSQL, with a new login
    // to the shared server each time.
    void SetUp() override
    {
        GnLibreTest::SetUp();
        conexion = testserver::loggedIn(testserver::sharedServer(GetParam()));
    }

    std::unique_ptr<wire::RemoteConnection> conexion;
};

INSTANTIATE_TEST_SUITE_P(Engines, GnLibreDivisionesTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

TEST_P(GnLibreDivisionesTest, NamesOfEachLevelOrNoExiste)
{
    const rtl::Variant nulo = rtl::Variant::null();
    struct Caso {
        rtl::Variant pais, dpto, mpio, loca;
        QStringList nombres;
    };
    // A level is looked up under its parents: municipality 1 exists under departments 5 and 11,
    // yet with department 99 it comes back as NO EXISTE. The locality is the exception for missing
    // codes: 0 or null gives an empty name, while code 7, which is given but not found, gives NO
    // EXISTE. Code 0 for a country counts as not found.
    const Caso casos[] = {
        {1, 5, 1, 1, {"COLOMBIA", "ANTIOQUIA", "MEDELLÍN", "POPULAR"}},
        {1, 11, 1, 0, {"COLOMBIA", "BOGOTÁ D.C.", "BOGOTÁ", ""}},
        {1, 11, 1, nulo, {"COLOMBIA", "BOGOTÁ D.C.", "BOGOTÁ", ""}},
        {1, 11, 1, 7, {"COLOMBIA", "BOGOTÁ D.C.", "BOGOTÁ", "NO EXISTE"}},
        {1, 99, 1, 0, {"COLOMBIA", "NO EXISTE", "NO EXISTE", ""}},
        {2, 17, 1, 0, {"ECUADOR", "PICHINCHA", "QUITO", ""}},
        {9, 5, 1, 1, {"NO EXISTE", "NO EXISTE", "NO EXISTE", "NO EXISTE"}},
        {0, 0, 0, 0, {"NO EXISTE", "NO EXISTE", "NO EXISTE", ""}},
    };
    for (const Caso &caso : casos) {
        // Only loca starts with a text, so the cases that expect an empty locality prove that
        // LocalQuerys overwrites its output instead of leaving it alone.
        QString pais, dpto, mpio, loca = QStringLiteral("antes");
        lib.LocalQuerys(conexion.get(), caso.pais, caso.dpto, caso.mpio, caso.loca, pais, dpto,
                        mpio, loca);
        EXPECT_EQ((QStringList{pais.trimmed(), dpto.trimmed(), mpio.trimmed(), loca.trimmed()}),
                  caso.nombres)
            << caso.nombres.join(u',').toStdString();
    }
    for (SClientDataSet *cds : {lib.QryPais, lib.QryDpto, lib.QryMpio, lib.QryLoca})
        EXPECT_TRUE(cds->active() && cds->filtered()) << cds->objectName().toStdString();
}

TEST_P(GnLibreDivisionesTest, ServerNamesFillTheFieldsInOrder)
{
    db::ClientDataSet cds;
    for (const char *campo : {"PAIS", "DPTO", "MPIO"})
        cds.fieldDefs().append(db::FieldDef{QString::fromUtf8(campo), db::FieldType::String, 40});
    cds.createDataSet();
    // The appended record is what DiviPol writes into. It is not posted, and the checks below read
    // the fields of the pending record.
    cds.append();
    // Fields and codes pair up by position, and a null code leaves its field with an empty text.
    lib.DiviPol(conexion.get(), &cds, {"PAIS", "DPTO", "MPIO"}, {1, 5, rtl::Variant::null()});
    EXPECT_EQ(cds.fieldByName(QStringLiteral("PAIS"))->asString(), QStringLiteral("COLOMBIA"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("DPTO"))->asString(), QStringLiteral("ANTIOQUIA"));
    EXPECT_EQ(cds.fieldByName(QStringLiteral("MPIO"))->asString(), QString());

    try {
        // Five codes are one more than the four levels there are, so the call must be refused.
        lib.DiviPol(conexion.get(), &cds, {"PAIS"}, {1, 2, 3, 4, 5});
        FAIL() << "sin error";
    } catch (const rtl::Exception &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("DiviPol recibe de uno a cuatro")))
            << error.message().toStdString();
    }
}

TEST_P(GnLibreDivisionesTest, ClientDataSetIsFetchedAgainOnlyForNewValues)
{
    db::ClientDataSet cds;
    cds.setObjectName(QStringLiteral("CdsPais"));
    cds.setRemoteServer(conexion.get());
    cds.setProviderName(QStringLiteral("DtsPTemporal"));
    cds.setCommandText(
        QStringLiteral("select nom_pais from gn_paise where cod_pais = :PSM_COD_PAIS"));
    cds.params().createParam(db::FieldType::SmallInt, QStringLiteral("PSM_COD_PAIS"));
    int aperturas = 0;
    // Counts real openings, which is how the test tells a new fetch from a data set left as it
    // was.
    cds.afterOpen = [&](db::DataSet &) { ++aperturas; };

    // The second number is the running total of openings: 1 after the first query, still 1 when
    // code 1 is repeated, 2 once the code changes to 2.
    const std::tuple<int, int, const char *> pasos[] = {
        {1, 1, "COLOMBIA"}, {1, 1, "COLOMBIA"}, {2, 2, "ECUADOR"}};
    for (const auto &[codigo, vecesAbierta, nombre] : pasos) {
        lib.ReConsultar(&cds, {codigo});
        EXPECT_EQ(aperturas, vecesAbierta);
        EXPECT_EQ(cds.fields().at(0)->asString().trimmed(), QString::fromUtf8(nombre));
    }
    // The code is still 2, so only the third argument can cause this opening, which takes the
    // total from 2 to 3.
    lib.ReConsultar(&cds, {2}, true);
    EXPECT_EQ(aperturas, 3);
}

} // namespace
