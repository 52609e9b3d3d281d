// The parameter-flags dialog on the real application server, SQLite and
// PostgreSQL: the flags of the process's codes for the current company and
// its country (with the rows for every company and country), the country of
// a company without a row, codes that are only values, the grid, failures,
// and a picture.
#include "dialogs/UDlgVaneflags.h"

#include "DialogScreenshot.h"
#include "RemoteSession.h"
#include "ServerProcess.h"
#include "TestDatabases.h"

#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "db/Field.h"
#include "ui/Application.h"
#include "ui/MessageScript.h"
#include "ui/Modal.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// One row of GN_VANEF. A 0 in emp or pai marks a row for every company or every country, which is
// how the cases below tell general rows from particular ones.
struct Flag {
    const char *cod;
    const char *des;
    const char *val;
    int emp;
    int pai;
};

// Flags of codes no demo row uses, and a company of country 2.
const Flag kFlags[] = {
    {"A1", "A1 para todas", "10", 0, 0},      {"A1", "A1 de la empresa 1", "11", 1, 0},
    {"A1", "A1 de la empresa 5", "15", 5, 0}, {"B2", "B2 del país 1", "21", 0, 1},
    {"B2", "B2 del país 2", "22", 0, 2},      {"C3", "C3 no pedido", "30", 0, 0},
    {"Q'1", "Q con comilla", "40", 0, 0},
};
// PrepararFlags creates this company with country 2 and SetUp grants it to the test user; both
// must use the same number.
constexpr int kEmpresaPais2 = 77;

// Runs before each test on a shared server, so it deletes its own rows before inserting them;
// otherwise a second run would find duplicates. It returns void because gtest's fatal assertions
// need that.
void PrepararFlags(testserver::ServerProcess &pServidor)
{
    QSqlDatabase lBase = testdb::openExisting(pServidor.dialect(), pServidor.databaseUrl());
    {
        // The inner block destroys the query before the connection is closed; Qt wants no query
        // left alive on a connection that is being removed.
        QSqlQuery lQuery(lBase);
        // The doubled quote is SQL's way to write the code Q'1. The insert below binds its values
        // and needs no such escape.
        ASSERT_TRUE(lQuery.exec("DELETE FROM GN_VANEF WHERE COD_VARI IN ('A1','B2','C3','Q''1')"))
            << lQuery.lastError().text().toStdString();
        for (const Flag &lFlag : kFlags) {
            lQuery.prepare("INSERT INTO GN_VANEF (COD_VARI, DES_VARI, VAL_VARI, EMP_VARI, "
                           "PAI_VARI) VALUES (?, ?, ?, ?, ?)");
            // Values are bound by position, so these calls must keep the column order of the
            // INSERT.
            lQuery.addBindValue(QString::fromUtf8(lFlag.cod));
            lQuery.addBindValue(QString::fromUtf8(lFlag.des));
            lQuery.addBindValue(QString::fromUtf8(lFlag.val));
            lQuery.addBindValue(lFlag.emp);
            lQuery.addBindValue(lFlag.pai);
            ASSERT_TRUE(lQuery.exec()) << lQuery.lastError().text().toStdString();
        }
        ASSERT_TRUE(lQuery.exec(
            QStringLiteral("DELETE FROM GN_EMPRE WHERE COD_EMPR = %1").arg(kEmpresaPais2)));
        ASSERT_TRUE(lQuery.exec(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, "
                                               "PAI_EMPR) VALUES (%1, 'Empresa del país 2', 2)")
                                    .arg(kEmpresaPais2)));
    }
    testdb::close(lBase);
}

// Opens a connection to the test server without logging in. SetUp adds the login; the failure
// tests use the connection as it is, to have the server refuse them.
std::unique_ptr<SDCOMConnection> Conectar(testserver::ServerProcess &pServidor)
{
    auto lConexion = std::make_unique<SDCOMConnection>();
    lConexion->setObjectName("DCOMCnction");
    lConexion->setComputerName(pServidor.computerName());
    lConexion->setServerGuid(testserver::dcomClassId);
    lConexion->setServerName(testserver::dcomProgramId);
    lConexion->open();
    return lConexion;
}

class DlgVaneflagsTest : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    void SetUp() override
    {
        testserver::ServerProcess &lServidor = testserver::sharedServer(GetParam());
        PrepararFlags(lServidor);
        // The server shows a user only his companies: this one has the
        // company of country 2 too.
        ASSERT_EQ(lServidor
                      .run({"user", "add", "FLAGS", "--name", "Banderas", "--company", "1",
                            "--company", QString::number(kEmpresaPais2), "--type", "C", "--rights",
                            "SS", "--password-stdin"},
                           "clave-flags\n")
                      .exitCode,
                  0);
        // The login belongs to this connection, so the tests must hand m_conexion to the dialog;
        // another one from Conectar would have no session.
        m_conexion = Conectar(lServidor);
        const testserver::LoginAnswer lLogin = testserver::programLogin(
            *m_conexion,
            testserver::loginRequest(testserver::hostSession(lServidor, "FLAGS", "clave-flags"),
                                     "FLAGS", 1));
        ASSERT_EQ(lLogin.status, 0) << lLogin.error.toStdString();
    }

    // Code, description and value of each row the dialog lists, sorted.
    static std::vector<std::string> Filas(TDlgVaneflags &pDialogo)
    {
        // Reads the dialog's data set, not its grid, and leaves the cursor past the last row. A
        // line looks like "A1|A1 para todas|10".
        std::vector<std::string> lFilas;
        SClientDataSet &lQry = *pDialogo.QryGnVanef;
        // Code and value are trimmed, so a row reads the same whether or not the engine pads them
        // with spaces.
        for (lQry.first(); !lQry.eof(); lQry.next())
            lFilas.push_back((lQry.fieldByName("COD_VARI")->asString().trimmed() + u'|' +
                              lQry.fieldByName("DtfDesVari")->asString() + u'|' +
                              lQry.fieldByName("VAL_VARI")->asString().trimmed())
                                 .toStdString());
        // Sorting makes the result independent of the order the server returns. The expected lists
        // must therefore be written in sorted order too: "A1 de..." before "A1 para...".
        std::sort(lFilas.begin(), lFilas.end());
        return lFilas;
    }

    // Its tag carries the number of the current company, which the tests set before they build a
    // dialog.
    ui::Application m_aplicacion;
    std::unique_ptr<SDCOMConnection> m_conexion;
};

// One question to the dialog and its answer: empresa and codigos go in, pais and filas are what
// must come out.
struct CodigosCase {
    const char *nombre;
    qint16 empresa;
    QStringList codigos;
    qint16 pais;
    std::vector<std::string> filas;
};

TEST_P(DlgVaneflagsTest, ListsTheFlagsOfTheCodesForTheCompanyAndItsCountry)
{
    // Company 77 shows both filters at work: A1 gives only the general row, since the others
    // belong to companies 1 and 5, and B2 gives 22, the row of country 2, not 21.
    const CodigosCase lCases[] = {
        {"two codes, company 1 of country 1",
         1,
         {"A1", "B2"},
         1,
         {"A1|A1 de la empresa 1|11", "A1|A1 para todas|10", "B2|B2 del país 1|21"}},
        {"one code: the rows of company 0 and of the company both appear",
         1,
         {"A1"},
         1,
         {"A1|A1 de la empresa 1|11", "A1|A1 para todas|10"}},
        {"a company of country 2",
         kEmpresaPais2,
         {"A1", "B2", "C3"},
         2,
         {"A1|A1 para todas|10", "B2|B2 del país 2|22", "C3|C3 no pedido|30"}},
        {"a company without a row takes country 1",
         999,
         {"B2", "A1"},
         1,
         {"A1|A1 para todas|10", "B2|B2 del país 1|21"}},
        {"a quote inside a code is part of the value", 1, {"Q'1"}, 1, {"Q'1|Q con comilla|40"}},
        {"a code that looks like a condition matches nothing",
         1,
         {"X' OR '1'='1", "Z') OR (1=1"},
         1,
         {}},
    };
    for (const CodigosCase &lCase : lCases) {
        SCOPED_TRACE(lCase.nombre);
        // Set before the dialog is built. Tag 999 matches no company row, and the expected country
        // is then 1, so B2 gives 21.
        m_aplicacion.setTag(lCase.empresa);
        TDlgVaneflags lDialogo(nullptr, lCase.codigos, m_conexion.get());
        // FormShow is called directly, so an exception from the query would surface in the test
        // instead of in the application's error box.
        lDialogo.FormShow();
        EXPECT_EQ(lDialogo.SmPaiEmpr(), lCase.pais);
        ASSERT_TRUE(lDialogo.QryGnVanef->active());
        EXPECT_EQ(Filas(lDialogo), lCase.filas);
        const auto *lRejilla = lDialogo.findChild<QTableWidget *>("DbgGnVanef");
        EXPECT_EQ(lRejilla->rowCount(), int(lCase.filas.size()));
    }
}

TEST_P(DlgVaneflagsTest, ShowingLoadsTheGridWithTheLongDescription)
{
    m_aplicacion.setTag(1);
    // A std::vector rather than a QStringList, to go through that way of building the dialog as
    // well. ArCodVari must keep the given order, B2 before A1.
    const std::vector<QString> lCodigos = {"B2", "A1"};
    TDlgVaneflags lDialogo(nullptr, lCodigos, m_conexion.get());
    EXPECT_EQ(lDialogo.ArCodVari(), QStringList({"B2", "A1"}));
    lDialogo.show();

    const auto *lRejilla = lDialogo.findChild<QTableWidget *>("DbgGnVanef");
    // Three rows: A1 for every company, A1 for company 1 and B2 for country 1. The assertion also
    // protects the item() calls below from null cells.
    ASSERT_EQ(lRejilla->rowCount(), 3);
    const char *lTitulos[] = {"Código", "Descripción", "Valor"};
    const int lAnchos[] = {76, 412, 96};
    ASSERT_EQ(lRejilla->columnCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lRejilla->horizontalHeaderItem(i)->text(), QString::fromUtf8(lTitulos[i]));
        EXPECT_EQ(lRejilla->columnWidth(i), lAnchos[i]);
    }
    EXPECT_EQ(lRejilla->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    // The texts are collected and sorted before comparing, because the test makes no promise about
    // the order of the grid's rows.
    QStringList lDescripciones;
    for (int lFila = 0; lFila < lRejilla->rowCount(); ++lFila)
        lDescripciones.append(lRejilla->item(lFila, 1)->text());
    lDescripciones.sort();
    EXPECT_EQ(lDescripciones,
              QStringList({"A1 de la empresa 1", "A1 para todas", "B2 del país 1"}));
    // The raw DES_VARI stays in the data set but hidden; DtfDesVari is the field that Filas reads
    // the description from.
    EXPECT_FALSE(lDialogo.QryGnVanef->fieldByName("DES_VARI")->visible());
    EXPECT_TRUE(lDialogo.QryGnVanef->readOnly());

    EXPECT_TRUE(SaveDialogScreenshot(lDialogo, QStringLiteral("TDlgVaneflags.png")));
}

TEST_P(DlgVaneflagsTest, AFailingQueryReachesTheCaller)
{
    m_aplicacion.setTag(1);
    // A second connection, open but not logged in, stands next to the fixture's logged-in one so
    // that the server itself refuses the query.
    auto lSinSesion = Conectar(testserver::sharedServer(GetParam()));
    TDlgVaneflags lDialogo(nullptr, QStringList{"A1"}, lSinSesion.get());
    EXPECT_THROW(lDialogo.FormShow(), std::exception) << "no session";

    // Here there is no connection at all; the dialog can still be built, and it is the showing
    // that throws.
    TDlgVaneflags lSinConexion(nullptr, QStringList{"A1"}, nullptr);
    EXPECT_THROW(lSinConexion.FormShow(), std::exception) << "no connection";
}

// As the user meets it: the menu shows the dialog modally, its showing asks
// the server, and the server's refusal reaches the application's error box.
TEST_P(DlgVaneflagsTest, AFailingQueryOnShowingReachesTheApplicationsErrorBox)
{
    m_aplicacion.setTag(1);
    auto lSinSesion = Conectar(testserver::sharedServer(GetParam()));
    TDlgVaneflags lDialogo(nullptr, QStringList{"A1"}, lSinSesion.get());
    // The script must exist, with its answers queued, before execModal runs: one for the error box
    // and one for the dialog itself.
    ui::MessageScript lGuion;
    lGuion.answer(ui::MessageButton::Ok);
    // Starts at -1 so that a callback that never ran cannot be mistaken for a grid with 0 rows.
    int lInFilas = -1;
    lGuion.answerModal([&lInFilas](QDialog &pDialogo) {
        // Showing inside the callback starts the query, so the error box comes up and is answered
        // before the row count is read.
        pDialogo.show();
        lInFilas = pDialogo.findChild<QTableWidget *>("DbgGnVanef")->rowCount();
        pDialogo.reject();
        return pDialogo.result();
    });
    EXPECT_EQ(ui::execModal(lDialogo), QDialog::Rejected);
    ASSERT_EQ(lGuion.messages().size(), 1);
    const ui::ShownMessage &lError = lGuion.messages().first();
    EXPECT_EQ(lError.kind, ui::MessageKind::Error);
    // Only one word is looked for, in either case, so the rest of the server's sentence may change
    // freely.
    EXPECT_TRUE(lError.text.contains(QStringLiteral("sesión"), Qt::CaseInsensitive))
        << lError.text.toStdString();
    EXPECT_EQ(lInFilas, 0) << "nothing listed";
}

// Every TEST_P above runs twice, once per engine, and GetParam picks the shared server of that
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, DlgVaneflagsTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

struct CondicionCase {
    int codigos;
    const char *condicion;
};

TEST(DlgVaneflagsCondicion, EachCodeIsAParameterOfTheCondition)
{
    // The spaces are part of the expected text: one follows the first parameter, even when it is
    // alone. Parameters count from 1, and only the number of codes goes in, so the text of a code
    // never becomes part of the condition.
    const CondicionCase lCases[] = {
        {0, ""},
        {1, " AND (COD_VARI = :CODVARI1 )"},
        {2, " AND (COD_VARI = :CODVARI1  OR COD_VARI = :CODVARI2)"},
        {4, " AND (COD_VARI = :CODVARI1  OR COD_VARI = :CODVARI2  OR COD_VARI = :CODVARI3  OR "
            "COD_VARI = :CODVARI4)"},
    };
    for (const CondicionCase &lCase : lCases)
        EXPECT_EQ(TDlgVaneflags::CondicionCodigos(lCase.codigos), lCase.condicion) << lCase.codigos;
}

TEST(DlgVaneflagsSinCodigos, WithoutCodesNothingIsListed)
{
    ui::Application lAplicacion;
    // A null connection makes FormShow throw when there are codes, as tested above. That nothing
    // is thrown here shows that no query is tried, while the grid still gets its three columns.
    TDlgVaneflags lDialogo(nullptr, QStringList{}, nullptr);
    lDialogo.FormShow();
    EXPECT_FALSE(lDialogo.QryGnVanef->active());
    EXPECT_EQ(lDialogo.windowTitle(), "Vaneflags asociados al proceso");
    EXPECT_EQ(lDialogo.findChild<QTableWidget *>("DbgGnVanef")->rowCount(), 0);
    EXPECT_EQ(lDialogo.findChild<QTableWidget *>("DbgGnVanef")->columnCount(), 3);
}

} // namespace
