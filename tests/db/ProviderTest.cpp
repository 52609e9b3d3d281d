/*
 * Follows data from a database through a query, a provider and a local server to a client data
 * set, and the edits back again. The client asks for its provider by name, receives a packet,
 * collects changes in a delta and sends them with applyUpdates(); the provider writes them row by
 * row and returns the failures. Some tests call the provider or the server directly to control
 * exactly what a client sends. Each test runs on both engines with a new table.
 */
#include "LocalDatabases.h"

#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/LocalAppServer.h"
#include "db/Provider.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using db::ClientDataSet;
using db::Provider;
using db::UpdateKind;
using dbtest::Engine;
using dbtest::scalar;

namespace
{

// Wires the chain once for the tests. Members are destroyed in reverse order, so the client goes
// first and the connection last, after the objects that hold plain pointers to it.
class ProviderTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        connection = dbtest::newDatabase(GetParam());
        connection->open();
        // Two rows belong to group 1 and one to group 2, which lets tests notice changes outside
        // the client's selection.
        dbtest::run(*connection, {"CREATE TABLE terce (cod_terc INTEGER PRIMARY KEY, grp SMALLINT, "
                                  "nom_terc VARCHAR(40) NOT NULL, ape_terc CHAR(10))",
                                  "INSERT INTO terce VALUES (1, 1, 'Ana', 'Ruiz')",
                                  "INSERT INTO terce VALUES (2, 1, 'Luis', 'Paz')",
                                  "INSERT INTO terce VALUES (3, 2, 'Eva', NULL)"});
        query.setObjectName("QryTerce");
        query.setConnection(connection.get());
        query.setSql({"SELECT cod_terc, grp, nom_terc, ape_terc", "FROM terce",
                      "WHERE grp = :PSM_GRP", "ORDER BY cod_terc"});
        provider.setObjectName("DtsTerce");
        provider.setQuery(&query);
        server.addProvider("DtsTerce", &provider);
        cds.setObjectName("CdsTerce");
        cds.setRemoteServer(&server);
        cds.setProviderName("DtsTerce");
        // Created by hand on the client before open(); the value 1 selects the rows with keys 1
        // and 2.
        cds.params().createParam(db::FieldType::SmallInt, "PSM_GRP").setAsInteger(1);
    }

    int count(const QString &where)
    {
        return scalar(*connection, "SELECT COUNT(*) FROM terce WHERE " + where).toInt();
    }

    std::unique_ptr<db::Connection> connection;
    db::Query query;
    Provider provider;
    db::LocalAppServer server;
    ClientDataSet cds;
};

TEST_P(ProviderTest, ClientDataSetFetchesEditsAndAppliesThroughTheProvider)
{
    cds.open();
    ASSERT_EQ(cds.recordCount(), 2);
    // The column is CHAR(10), which PostgreSQL pads with blanks, yet the client must get "Ruiz" on
    // both engines. The upper-case name also matches the lower-case column.
    EXPECT_EQ(cds.fieldByName("APE_TERC")->asString(), "Ruiz");
    EXPECT_FALSE(query.active()); // the provider closes its query after the fetch

    cds.edit();
    cds.fieldByName("NOM_TERC")->setAsString("Ana María");
    cds.post();
    // Moves from key 1 to key 2, the row that is then deleted. With the insert of key 7 the delta
    // holds one change of each kind.
    cds.next();
    cds.deleteRecord();
    cds.appendRecord({7, 1, "Nuevo", "Apellido"});
    ASSERT_EQ(cds.changeCount(), 3);

    // The argument is the number of failed rows tolerated, the result the number that failed.
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(scalar(*connection, "SELECT nom_terc FROM terce WHERE cod_terc = 1").toString(),
              "Ana María");
    EXPECT_EQ(count("cod_terc = 2"), 0);
    EXPECT_EQ(count("cod_terc = 7 AND nom_terc = 'Nuevo'"), 1);
    EXPECT_EQ(count("grp = 2"), 1); // rows outside the selection untouched
}

TEST_P(ProviderTest, FailedRowsCarryTheDatabaseMessageAndTooManyUndoTheDelta)
{
    cds.open();
    cds.edit();
    cds.fieldByName("NOM_TERC")->setAsString("changed");
    cds.post();
    // Key 2 already exists, so this insert must fail in the database while the edit before it is
    // valid.
    cds.appendRecord({2, 1, "duplicate key", ""});
    QStringList messages;
    cds.onReconcileError = [&](db::DataSet &, db::ReconcileError &error, UpdateKind kind,
                               db::ReconcileAction &action) {
        EXPECT_EQ(kind, UpdateKind::Insert);
        messages.append(error.message());
        // Skip leaves the failed row in the client's change log, to be sent again later.
        action = db::ReconcileAction::Skip;
    };

    // One failure exceeds the limit of zero, so the valid edit is rolled back as well and both
    // changes remain pending.
    EXPECT_EQ(cds.applyUpdates(0), 1); // one failure allowed none: all undone
    EXPECT_EQ(count("nom_terc = 'changed'"), 0);
    EXPECT_EQ(cds.changeCount(), 2);

    // Without a limit the valid edit is kept and leaves the log; only the failed insert is still
    // pending.
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(count("nom_terc = 'changed'"), 1);
    EXPECT_EQ(cds.changeCount(), 1);
    // One message for each of the two attempts.
    ASSERT_EQ(messages.size(), 2);
    const QString expected = GetParam() == Engine::Sqlite ? "UNIQUE" : "duplicate key";
    EXPECT_TRUE(messages.last().contains(expected, Qt::CaseInsensitive))
        << messages.last().toStdString();
}

// Each case fetches a row, changes it behind the client's back, and then applies a client edit of
// nom_terc. The mode decides which old values must still match. Under WhereChanged the row is
// sought by its key and the old name 'Ana': a new surname does no harm, but a name changed to
// 'Otro' finds no row and counts as an error.
TEST_P(ProviderTest, UpdateModesDecideWhichConcurrentChangesStopAnUpdate)
{
    const struct {
        Provider::UpdateMode mode;
        const char *concurrent; // changed by someone else after the fetch
        bool applies;
    } cases[] = {
        {Provider::UpdateMode::WhereKeyOnly, "ape_terc = 'Otro'", true},
        {Provider::UpdateMode::WhereKeyOnly, "nom_terc = 'Otro'", true},
        {Provider::UpdateMode::WhereChanged, "ape_terc = 'Otro'", true},
        {Provider::UpdateMode::WhereChanged, "nom_terc = 'Otro'", false},
        {Provider::UpdateMode::WhereAll, "ape_terc = 'Otro'", false},
    };
    for (const auto &c : cases) {
        // Undoes what the previous case wrote, so each case starts from the same row.
        connection->execSql(
            "UPDATE terce SET nom_terc = 'Ana', ape_terc = 'Ruiz' WHERE cod_terc = 1");
        provider.setUpdateMode(c.mode);
        // Reopening fetches the restored values, which become the old values of the next edit.
        cds.close();
        cds.open();
        connection->execSql(QString("UPDATE terce SET %1 WHERE cod_terc = 1").arg(c.concurrent));
        cds.edit();
        cds.fieldByName("NOM_TERC")->setAsString("Mine");
        cds.post();
        const int errors = cds.applyUpdates(-1);
        EXPECT_EQ(errors == 0, c.applies) << int(c.mode) << " " << c.concurrent;
        // A rejected update must also leave nothing of the client's value in the table.
        EXPECT_EQ(count("cod_terc = 1 AND nom_terc = 'Mine'"), c.applies ? 1 : 0);
        // Drops the change that a rejected case leaves in the log, so it is not sent again with
        // the next one.
        cds.cancelUpdates();
    }
}

TEST_P(ProviderTest, BeforeUpdateRecordSeesOldAndNewValuesAndMayApplyItself)
{
    QStringList seen;
    // Called for each row of the delta before it is written, with the provider's query as source
    // and the delta placed on the row in question.
    provider.beforeUpdateRecord = [&](Provider &sender, db::DataSet &source, db::DataSet &delta,
                                      UpdateKind kind, bool &applied) {
        EXPECT_EQ(&sender, &provider);
        EXPECT_EQ(&source, &query);
        const db::Field *name = delta.fieldByName("NOM_TERC");
        // A modified row offers both values of a field, so the edit is recorded as "Ana>Anita".
        if (kind == UpdateKind::Modify)
            seen.append(name->oldValue().toString() + ">" + name->newValue().toString());
        if (kind == UpdateKind::Insert) {
            seen.append("insert " + name->asString());
            applied = true; // written elsewhere: the provider leaves it
        }
    };
    cds.open();
    cds.edit();
    cds.fieldByName("NOM_TERC")->setAsString("Anita");
    cds.post();
    cds.appendRecord({9, 1, "Handled", ""});
    // The insert claimed by the handler is no error, though key 9 never reaches the table.
    EXPECT_EQ(cds.applyUpdates(-1), 0);
    EXPECT_EQ(seen, (QStringList{"Ana>Anita", "insert Handled"}));
    EXPECT_EQ(count("cod_terc = 1 AND nom_terc = 'Anita'"), 1);
    EXPECT_EQ(count("cod_terc = 9"), 0);
}

TEST_P(ProviderTest, FetchesRunOneReadingStatementAndClientTextOnlyWhenAllowed)
{
    db::Params none;
    // Statement text from a client is refused until the provider allows it, even when it only
    // reads.
    EXPECT_THROW(provider.getRecords("SELECT * FROM terce", none), rtl::DatabaseError);
    provider.setAllowCommandText(true);
    EXPECT_EQ(provider.getRecords("SELECT * FROM terce", none).rowCount(), 3);

    // Allowing client text opens the way to reading statements only. The second one starts with a
    // SELECT but carries a DELETE after it.
    QStringList refused{"DELETE FROM terce", "SELECT * FROM terce; DELETE FROM terce",
                        "UPDATE terce SET grp = 9"};
    // PostgreSQL accepts a DELETE inside WITH, so a statement that ends in a SELECT can still
    // remove rows. SQLite has no such syntax.
    if (GetParam() == Engine::Postgres)
        refused.append("WITH gone AS (DELETE FROM terce RETURNING *) SELECT * FROM gone");
    for (const QString &text : refused) {
        EXPECT_THROW(provider.getRecords(text, none), rtl::DatabaseError) << text.toStdString();
        EXPECT_EQ(count("1 = 1"), 3) << text.toStdString();
    }
    // A refused request must not leave its transaction open on the shared connection.
    EXPECT_FALSE(connection->inTransaction());

    // The provider's own statement and its parameters come back after each
    // request: a client that sends no value gets none from an earlier client.
    db::Params group;
    group.createParam(db::FieldType::SmallInt, "PSM_GRP").setAsInteger(2);
    EXPECT_EQ(provider.getRecords({}, group).rowCount(), 1);
    // With no value sent, grp is compared with null and nothing matches. One row here would mean
    // that the 2 of the request before was still in place.
    EXPECT_EQ(provider.getRecords({}, none).rowCount(), 0);
    EXPECT_EQ(query.sqlText(), "SELECT cod_terc, grp, nom_terc, ape_terc\nFROM terce\n"
                               "WHERE grp = :PSM_GRP\nORDER BY cod_terc\n");
}

// The server declares a Date and the client sends a DateTime for the same name. SQLite keeps the
// stored day as the text '2024-01-31', which a text with a time part would not equal, so the row
// is found only if the value goes out as a date.
TEST_P(ProviderTest, ParameterTypesTheServerDeclaresWinOverTheClients)
{
    dbtest::run(*connection,
                {"CREATE TABLE mov (fec_proc DATE)", "INSERT INTO mov VALUES ('2024-01-31')"});
    db::Query movements;
    movements.setConnection(connection.get());
    movements.setSql({"SELECT fec_proc FROM mov WHERE fec_proc = :PDTFEC_PROC"});
    movements.paramByName("PDTFEC_PROC").setDataType(db::FieldType::Date);
    Provider dates;
    dates.setQuery(&movements);
    db::Params params;
    params.createParam(db::FieldType::DateTime, "PDTFEC_PROC")
        .setAsDateTime(rtl::DateTime::encodeDate(2024, 1, 31));
    EXPECT_EQ(dates.getRecords({}, params).rowCount(), 1);
}

// Sends a handmade delta straight to the server, as a client data set would not build it. The
// third column's name is SQL text; it must be ignored without an error, while the real column in
// the same row is still updated.
TEST_P(ProviderTest, DeltaColumnsThatAreNoColumnsOfTheTableAreNeverWritten)
{
    db::FieldDefs defs{{"COD_TERC", db::FieldType::Integer},
                       {"NOM_TERC", db::FieldType::String, 40},
                       {"nom_terc = 'hacked' --", db::FieldType::String, 40}};
    defs[1].providerFlags = db::ProviderFlag::InKey; // a client's claim, not believed
    db::DataPacket delta(defs);
    // An edit is a pair of rows, the original values followed by the modified ones. The third
    // column is set in the modified row alone, so it looks like a change.
    const int original = delta.appendRow(db::RowState::Original);
    delta.setValue(original, 0, 1);
    delta.setValue(original, 1, QString("Ana"));
    const int modified = delta.appendRow(db::RowState::Modified);
    delta.setValue(modified, 0, 1);
    delta.setValue(modified, 1, QString("Ana B"));
    delta.setValue(modified, 2, QString("x"));
    const db::ApplyResult result = server.applyUpdates("DtsTerce", delta, -1);
    EXPECT_EQ(result.errorCount, 0);
    // The row is found although the delta marks the name as a key column and its new value differs
    // from the stored one.
    EXPECT_EQ(count("nom_terc = 'Ana B'"), 1);
    EXPECT_EQ(count("nom_terc = 'hacked'"), 0);
}

TEST_P(ProviderTest, ExecuteRunsStatementsAndUnknownProvidersAreNamed)
{
    provider.setAllowCommandText(true);
    db::Params params;
    params.createParam(db::FieldType::SmallInt, "PSM_GRP").setAsInteger(2);
    // Just one of the three rows is in group 2, hence one row affected and two left. The
    // parameters come back with the result, unchanged here.
    const db::ExecuteResult result =
        server.execute({"DtsTerce", "DELETE FROM terce WHERE grp = :PSM_GRP", params});
    EXPECT_EQ(count("1 = 1"), 2);
    EXPECT_EQ(result.rowsAffected, 1);
    EXPECT_EQ(result.params, params);
    try {
        // An unregistered name must raise an error that repeats it, so a wrong provider name on
        // the client can be recognized.
        server.getRecords({"DtsNada", {}, {}});
        ADD_FAILURE() << "no error";
    } catch (const rtl::DatabaseError &e) {
        EXPECT_EQ(e.message(), "No se encontró el proveedor: DtsNada");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProviderTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testsupport::engineName);

} // namespace
