/*
 * Checks how the user's choice in the reconcile dialog settles an insert that the database
 * refuses. The fixture chains an in-memory SQLite table, a query, a provider, a local server and a
 * client data set, so a duplicate key passes through the real apply path before it reaches the
 * dialog hook. The test wraps the installed hook to capture the description of the error, and a
 * script answers the dialog. The hook is global, so it is cleared after each test.
 */
#include "data/USClientDataSet.h"
#include "data/USDatabase.h"
#include "data/USProvider.h"
#include "data/USQuery.h"
#include "data/USReconcileDialog.h"

#include "db/LocalAppServer.h"
#include "ui/MessageScript.h"
#include "ui/ReconcileErrorDialog.h"

#include <gtest/gtest.h>

namespace
{

// A client data set whose inserts the server refuses (duplicate key), with
// the standard reconcile dialog installed as the module installs it.
class ReconcileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database.setDriverName("SQLITE");
        database.setConnectionString(":memory:");
        database.open();
        database.execSql("CREATE TABLE terce (cod_terc INTEGER PRIMARY KEY, "
                         "nom_terc VARCHAR(40) NOT NULL)");
        // This row owns key 1, the key the test inserts again to be refused.
        database.execSql("INSERT INTO terce VALUES (1, 'Ana')");
        query.setConnection(&database);
        query.setSql({"SELECT cod_terc, nom_terc FROM terce ORDER BY cod_terc"});
        provider.setQuery(&query);
        server.addProvider("DtsTerce", &provider);
        cds.setObjectName("CdsTerce");
        cds.setRemoteServer(&server);
        cds.setProviderName("DtsTerce");
        InstalarDialogoConciliacion();
        cds.open();
    }
    void TearDown() override { db::reconcileDialogHook = nullptr; }

    // Members are destroyed in reverse order, so the data set goes before the server, provider,
    // query and database it depends on.
    SDatabase database;
    SQuery query;
    SProvider provider;
    db::LocalAppServer server;
    SClientDataSet cds;
};

TEST_F(ReconcileDialogTest, TheUsersActionDecidesWhatHappensToTheRefusedChange)
{
    // Skip keeps the refused insert in the change log, leaving 1 pending; Cancel drops it, leaving
    // 0.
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
        // The answer must be in place before the record is added, because the dialog runs modally
        // inside that call.
        script.answerModal([&](QDialog &dialog) {
            auto &reconcile = dynamic_cast<ui::ReconcileErrorDialog &>(dialog);
            reconcile.setAction(c.chosen);
            return int(QDialog::Accepted);
        });
        // The wrapper captures locals of this iteration by reference, so the original hook has to
        // be put back before they go out of scope.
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
        // After Skip the refused record is still pending; clearing it lets the next case insert
        // the same key from a clean change log.
        cds.cancelUpdates();
        if (cds.state() != db::DataSetState::Browse)
            cds.cancel();
    }
}

} // namespace
