/*
 * Drives a change along its whole path: a row edited in cds goes through the in-process server to
 * the provider, which writes it to a SQLite table that the tests then read directly. A refused
 * change comes back either as an exception or through db::reconcileDialogHook, whose answer
 * decides whether it stays pending. The fixture builds a new database with two rows for each of
 * its tests, and clears the hook afterwards because it is global. The last test works without the
 * fixture: it loads a stored definition and reads the properties back by name.
 */
#include "data/USClientDataSet.h"
#include "data/USDataSource.h"
#include "data/USDatabase.h"
#include "data/USProvider.h"
#include "data/USQuery.h"
#include "data/forms/USReconcileDialog.h"

#include "db/Definition.h"
#include "db/LocalAppServer.h"
#include "db/ReconcileDialog.h"
#include "ui/MessageScript.h"
#include "ui/ReconcileErrorDialog.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace
{

// A table served by a provider on an in-memory database, and a client data
// set of the suite fetching it through the in-process application server.
class DataComponentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database.setObjectName("DBPrueba");
        database.setDriverName("SQLITE");
        // An in-memory SQLite database belongs to its connection, so nameOf has to query through
        // this same one.
        database.setConnectionString(":memory:");
        database.open();
        database.execSql("CREATE TABLE terce (cod_terc INTEGER PRIMARY KEY, "
                         "nom_terc VARCHAR(40) NOT NULL)");
        database.execSql("INSERT INTO terce VALUES (1, 'Ana')");
        database.execSql("INSERT INTO terce VALUES (2, 'Luis')");
        query.setConnection(&database);
        // The tests rely on this order: the first row is Ana, and last() reaches Luis.
        query.setSql({"SELECT cod_terc, nom_terc FROM terce ORDER BY cod_terc"});
        provider.setObjectName("DtsTerce");
        provider.setQuery(&query);
        // cds finds the provider by this name, so it must equal the providerName set below.
        server.addProvider("DtsTerce", &provider);
        cds.setObjectName("CdsTerce");
        cds.setRemoteServer(&server);
        cds.setProviderName("DtsTerce");
    }

    // The lambdas put in the hook capture locals by reference, so one left behind would refer to
    // ended variables in a later test.
    void TearDown() override { db::reconcileDialogHook = nullptr; }

    // Reads the table itself and not the rows held by cds, which tells an applied change from a
    // pending one. A missing row gives an empty string, and the delete test relies on that.
    QString nameOf(int code)
    {
        QSqlQuery q(database.database());
        q.exec(QString("SELECT nom_terc FROM terce WHERE cod_terc = %1").arg(code));
        return q.next() ? q.value(0).toString() : QString();
    }

    // Members are destroyed in reverse order, so cds goes before the server, provider, query and
    // database it works through.
    SDatabase database;
    SQuery query;
    SProvider provider;
    db::LocalAppServer server;
    SClientDataSet cds;
};

TEST_F(DataComponentsTest, PostAndDeleteApplyAtOnceUnlessAutoApplyIsOff)
{
    EXPECT_TRUE(cds.AutoApply());
    // The true pass must come last, because the delete after the loop needs AutoApply still on.
    for (const bool autoApply : {false, true}) {
        database.execSql("UPDATE terce SET nom_terc = 'Ana' WHERE cod_terc = 1");
        cds.SetAutoApply(autoApply);
        cds.close();
        cds.open();
        cds.edit();
        cds.fieldByName("NOM_TERC")->setAsString("Ana María");
        cds.post();
        EXPECT_EQ(cds.changeCount(), autoApply ? 0 : 1) << autoApply;
        EXPECT_EQ(nameOf(1), autoApply ? "Ana María" : "Ana") << autoApply;
        // Drops the change that the pass without AutoApply left pending; after the other pass
        // there is none.
        cds.cancelUpdates();
    }
    cds.last();
    cds.deleteRecord();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_TRUE(nameOf(2).isEmpty());
}

TEST_F(DataComponentsTest, AFailedApplyIsRaisedUnderTheComponentNameAndTheChangeStays)
{
    cds.open();
    // Set after the fetch has gone through, so the failure comes from post and not from open.
    provider.setReadOnly(true);
    cds.edit();
    cds.fieldByName("NOM_TERC")->setAsString("x");
    try {
        cds.post();
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), "CdsTerce: DtsTerce: el proveedor es de solo lectura");
    }
    // The edit stays in the change log, so it can still be retried or cancelled, while the table
    // keeps the old name.
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(nameOf(1), "Ana");
}

TEST_F(DataComponentsTest, CommandTextAndSqlLinesStayInStep)
{
    cds.open();
    cds.setCommandText("SELECT cod_terc FROM terce");
    EXPECT_FALSE(cds.active());
    EXPECT_EQ(cds.SQL(), QStringList{"SELECT cod_terc FROM terce"});
    // The text is rebuilt from the lines, each ended by a line feed, so it reads back one
    // character longer than it was set.
    EXPECT_EQ(cds.commandText(), "SELECT cod_terc FROM terce\n");

    // From here cds opens with its own command text, which takes the place of the provider's
    // query: the later WHERE leaves one row of two.
    provider.setAllowCommandText(true);
    cds.open();
    cds.SetSQL({"SELECT cod_terc FROM terce"}); // the same text: stays open
    EXPECT_TRUE(cds.active());

    cds.SetSQL({"SELECT cod_terc, nom_terc", "FROM terce", "WHERE cod_terc = 2"});
    EXPECT_FALSE(cds.active());
    EXPECT_EQ(cds.commandText(), "SELECT cod_terc, nom_terc\nFROM terce\nWHERE cod_terc = 2\n");
    cds.open();
    EXPECT_EQ(cds.recordCount(), 1);
    EXPECT_EQ(cds.fieldByName("NOM_TERC")->asString(), "Luis");
}

TEST_F(DataComponentsTest, CompanyCriteriaAndSortCriteriaDiscardWhatTheyAreGiven)
{
    // setProperty returns false for an undeclared property, so these checks show that the names
    // exist even though the values are dropped: 5 reads back as 0. SQuery, in the definition test
    // below, keeps what it is given under the same three names.
    EXPECT_TRUE(cds.setProperty("Company", 5));
    EXPECT_TRUE(cds.setProperty("Criteria", "cod_terc = 1"));
    EXPECT_TRUE(cds.setProperty("SortCriteria", "nom_terc"));
    EXPECT_EQ(cds.property("Company").toInt(), 0);
    EXPECT_EQ(cds.property("Criteria").toString(), "");
    EXPECT_EQ(cds.property("SortCriteria").toString(), "");
    cds.setProperty("SMainTable", "GN_TERCE");
    EXPECT_EQ(cds.SMainTable(), "GN_TERCE");
}

TEST_F(DataComponentsTest, SevenReconcileErrorTakesTheDialogsActionAndReturnsToEdit)
{
    // The state afterwards depends on the answer: Skip and Correct leave the failed row open in
    // Edit, while Cancel returns the data set to Browse.
    const struct {
        db::ReconcileAction chosen;
        db::DataSetState stateAfter;
    } cases[] = {{db::ReconcileAction::Skip, db::DataSetState::Edit},
                 {db::ReconcileAction::Correct, db::DataSetState::Edit},
                 {db::ReconcileAction::Cancel, db::DataSetState::Browse}};
    for (const auto &c : cases) {
        db::ClientDataSet failed;
        failed.setFieldDefs({{"COD_TERC", db::FieldType::Integer}});
        failed.createDataSet();
        failed.appendRecord({1});
        QString shownMessage;
        // Starts as Modify, and action below starts as Abort, because no case expects either; a
        // hook that was not called or an action that was not written would show.
        db::UpdateKind shownKind = db::UpdateKind::Modify;
        db::reconcileDialogHook = [&](db::DataSet &dataSet, db::UpdateKind kind,
                                      const db::ReconcileError &error) {
            EXPECT_EQ(&dataSet, &failed);
            shownKind = kind;
            shownMessage = error.message();
            return c.chosen;
        };
        db::ReconcileError error("violación de clave", 0, db::UpdateKind::Insert);
        db::ReconcileAction action = db::ReconcileAction::Abort;
        cds.SevenReconcileError(failed, error, db::UpdateKind::Insert, action);
        EXPECT_EQ(action, c.chosen);
        EXPECT_EQ(shownKind, db::UpdateKind::Insert);
        EXPECT_EQ(shownMessage, "violación de clave");
        EXPECT_EQ(failed.state(), c.stateAfter) << int(c.chosen);
    }
}

TEST_F(DataComponentsTest, FailedRowsGoToTheDialogByDefaultOrRaiseWithLurienReconcileError)
{
    cds.open();
    int shown = 0;
    db::reconcileDialogHook = [&](db::DataSet &, db::UpdateKind, const db::ReconcileError &) {
        ++shown;
        return db::ReconcileAction::Skip;
    };
    // appendRecord posts, and with AutoApply on the insert is sent at once to a table where key 1
    // already exists.
    cds.appendRecord({1, "duplicate key"});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(cds.changeCount(), 1); // skipped: still pending
    // Without this the refused insert would still be pending when the next one is applied.
    cds.cancelUpdates();

    // An assigned handler is asked in place of the dialog, which is why the count stays at 1.
    // LurienReconcileError raises an exception that leaves through appendRecord with the component
    // name in front.
    cds.onReconcileError = [this](db::DataSet &dataSet, db::ReconcileError &error,
                                  db::UpdateKind kind, db::ReconcileAction &action) {
        cds.LurienReconcileError(dataSet, error, kind, action);
    };
    try {
        cds.appendRecord({2, "duplicate key"});
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith("CdsTerce: ")) << e.what();
        EXPECT_TRUE(e.message().contains("UNIQUE", Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_EQ(shown, 1);
}

// The standard reconcile dialog, installed as the module installs it, decides
// what happens to a change the server refused.
TEST_F(DataComponentsTest, TheReconcileDialogsActionDecidesWhatHappensToTheRefusedChange)
{
    InstalarDialogoConciliacion();
    cds.open();
    const struct {
        ui::ReconcileAction chosen;
        int pendingAfter;
    } cases[] = {
        {ui::ReconcileAction::Skip, 1},
        {ui::ReconcileAction::Cancel, 0},
    };
    for (const auto &c : cases) {
        ui::MessageScript script;
        ui::ReconcileError seen;
        script.answerModal([&](QDialog &dialog) {
            // The cast to a reference throws std::bad_cast if some other dialog is shown.
            auto &reconcile = dynamic_cast<ui::ReconcileErrorDialog &>(dialog);
            reconcile.setAction(c.chosen);
            return int(QDialog::Accepted);
        });
        // The wrapper records how the error is described, then lets the installed dialog decide.
        // The hook is put back right after the insert, because the wrapper refers to seen, which
        // ends with each pass, and the next pass would otherwise wrap the wrapper.
        db::ReconcileDialog installed = db::reconcileDialogHook;
        db::reconcileDialogHook = [&](db::DataSet &ds, db::UpdateKind kind,
                                      const db::ReconcileError &error) {
            seen = DescribirErrorConciliacion(ds, kind, error);
            return installed(ds, kind, error);
        };
        cds.appendRecord({1, "Otra"});
        db::reconcileDialogHook = installed;

        ASSERT_EQ(script.modals().size(), 1);
        EXPECT_EQ(cds.changeCount(), c.pendingAfter) << int(c.chosen);
        EXPECT_EQ(seen.dataSetName, "CdsTerce");
        EXPECT_EQ(seen.updateKind, ui::UpdateKind::Insert);
        EXPECT_TRUE(seen.message.contains("UNIQUE", Qt::CaseInsensitive))
            << seen.message.toStdString();
        ASSERT_EQ(seen.fields.size(), 2);
        EXPECT_EQ(seen.fields[1].name.toUpper(), "NOM_TERC");
        EXPECT_EQ(seen.fields[1].modifiedValue, "Otra");
        // A skipped insert is still pending and the data set may still be editing; both are
        // cleared so that the next pass starts in Browse with no changes.
        cds.cancelUpdates();
        if (cds.state() != db::DataSetState::Browse)
            cds.cancel();
    }
}

// Every published property of the suite's data classes can be set by name
// from a stored definition and reads back.
TEST(DataComponentsDefinition, PublishedPropertiesAreSetByNameFromADefinition)
{
    QObject module;
    // Links such as connection and dataSet are given by component name, and each one here names a
    // component defined above its user. providerName is plain text: DtsOrvalt is not in this
    // definition, and cdsOrvalt is not opened in this test.
    db::loadDefinitionText(&module, R"({"components": [
      { "class": "SDatabase", "name": "DBGnLibre",
        "properties": { "driverName": "MSSQL", "SProgramName": "ZOrvalt", "SUser": "u",
                        "SPassword": "p", "STransac": true, "SIsolationLevel": 2 } },
      { "class": "SQuery", "name": "QryGnProgr",
        "properties": { "connection": "DBGnLibre", "SQL": ["SELECT COD_PROG FROM GN_PROGR"],
          "SMainTable": "GN_PROGR", "Company": 3, "Criteria": "c", "SortCriteria": "s",
          "DebugMode": true, "SProgramName": "ZOrvalt", "SUser": "u",
          "OriginalSQL": ["SELECT 1"], "SIPcliente": "127.0.0.1", "SMaquinaCliente": "pc",
          "SLogSQL": true, "SFiltrarUsuarioLog": true, "SFiltrarProgramaLog": true,
          "STiempoLog": 10, "SHostNameLog": "h", "SDataBaseLog": "d",
          "SUserDataBaseLog": "du", "SPasswordDataBaseLog": "dp" } },
      { "class": "SProvider", "name": "DtsGnProgr",
        "properties": { "dataSet": "QryGnProgr", "SAuditoria": true, "SProgramName": "ZOrvalt",
          "SIPcliente": "127.0.0.1", "SMaquinaCliente": "pc", "SHostNameLog": "h",
          "SDataBaseLog": "d", "SUserDataBaseLog": "du", "SPasswordDataBaseLog": "dp" } },
      { "class": "SClientDataSet", "name": "cdsOrvalt",
        "properties": { "providerName": "DtsOrvalt", "AutoApply": false, "Company": 0,
          "Criteria": "", "SortCriteria": "", "SMainTable": "NM_SAPMC", "SAuditFields": false,
          "DebugMode": false, "SQL": ["SELECT COD_UNEG,COD_CCOS,COD_CUEN,",
                                      "VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC ",
                                      "FROM NM_SAPMC", "WHERE FEC_PROC = :PDTFEC_PROC"] },
        "params": [ { "name": "PDTFEC_PROC", "dataType": "Date" } ] },
      { "class": "SClientDataSet", "name": "CdsTerce",
        "properties": { "commandText": "SELECT NOM_TERC,APE_TERC FROM GN_TERCE" } },
      { "class": "SDataSource", "name": "DsOrvalt",
        "properties": { "dataSet": "cdsOrvalt", "SNavigator": "DtsGnProgr" } }
    ]})",
                           "UPrueba.dfm.json");

    // AutoApply is not in the definition of CdsTerce, so its row checks the default. The
    // commandText row joins four SQL lines, each closed by a line feed, and keeps the blank after
    // NIT_TERC.
    const struct {
        const char *component;
        const char *property;
        QVariant expected;
    } cases[] = {
        {"DBGnLibre", "SProgramName", "ZOrvalt"},
        {"DBGnLibre", "SUser", "u"},
        {"DBGnLibre", "SPassword", "p"},
        {"DBGnLibre", "STransac", true},
        {"DBGnLibre", "SIsolationLevel", 2},
        {"QryGnProgr", "SMainTable", "GN_PROGR"},
        {"QryGnProgr", "Company", 3},
        {"QryGnProgr", "Criteria", "c"},
        {"QryGnProgr", "SortCriteria", "s"},
        {"QryGnProgr", "DebugMode", true},
        {"QryGnProgr", "SProgramName", "ZOrvalt"},
        {"QryGnProgr", "SUser", "u"},
        {"QryGnProgr", "OriginalSQL", QStringList{"SELECT 1"}},
        {"QryGnProgr", "SIPcliente", "127.0.0.1"},
        {"QryGnProgr", "SMaquinaCliente", "pc"},
        {"QryGnProgr", "SLogSQL", true},
        {"QryGnProgr", "SFiltrarUsuarioLog", true},
        {"QryGnProgr", "SFiltrarProgramaLog", true},
        {"QryGnProgr", "STiempoLog", 10},
        {"QryGnProgr", "SHostNameLog", "h"},
        {"QryGnProgr", "SDataBaseLog", "d"},
        {"QryGnProgr", "SUserDataBaseLog", "du"},
        {"QryGnProgr", "SPasswordDataBaseLog", "dp"},
        {"DtsGnProgr", "SAuditoria", true},
        {"DtsGnProgr", "SProgramName", "ZOrvalt"},
        {"DtsGnProgr", "SIPcliente", "127.0.0.1"},
        {"DtsGnProgr", "SMaquinaCliente", "pc"},
        {"DtsGnProgr", "SHostNameLog", "h"},
        {"DtsGnProgr", "SDataBaseLog", "d"},
        {"DtsGnProgr", "SUserDataBaseLog", "du"},
        {"DtsGnProgr", "SPasswordDataBaseLog", "dp"},
        {"cdsOrvalt", "AutoApply", false},
        {"cdsOrvalt", "SMainTable", "NM_SAPMC"},
        {"cdsOrvalt", "SAuditFields", false},
        {"cdsOrvalt", "DebugMode", false},
        {"cdsOrvalt", "commandText",
         "SELECT COD_UNEG,COD_CCOS,COD_CUEN,\nVAL_TRAN,NAT_TRAN,"
         "OBS_ERVA,NIT_TERC \nFROM NM_SAPMC\n"
         "WHERE FEC_PROC = :PDTFEC_PROC\n"},
        // Loaded: a command text set alone brings the SQL lines along.
        {"CdsTerce", "SQL", QStringList{"SELECT NOM_TERC,APE_TERC FROM GN_TERCE"}},
        {"CdsTerce", "AutoApply", true},
    };
    for (const auto &c : cases) {
        // The component name has to match the definition, as the pointer is used directly. An
        // unknown property name gives an invalid QVariant and so fails the comparison.
        const QObject *component = db::findComponent(&module, c.component);
        EXPECT_EQ(component->property(c.property), c.expected) << c.component << "." << c.property;
    }
    // Links are compared as pointers, to show that the names were resolved to the very objects of
    // this module.
    auto *query = db::component<SQuery>(&module, "QryGnProgr");
    EXPECT_EQ(query->connection(), db::component<SDatabase>(&module, "DBGnLibre"));
    EXPECT_EQ(query->sql(), QStringList{"SELECT COD_PROG FROM GN_PROGR"});
    EXPECT_EQ(db::component<SDataSource>(&module, "DsOrvalt")->SNavigator(),
              db::findComponent(&module, "DtsGnProgr"));
    // The parameter comes from the params list, beside the properties; its declared type must hold
    // although the SQL naming it is set as well.
    auto *cdsOrvalt = db::component<SClientDataSet>(&module, "cdsOrvalt");
    EXPECT_EQ(cdsOrvalt->params().paramByName("PDTFEC_PROC").dataType(), db::FieldType::Date);
}

} // namespace
