// The providers against the real server process, on both engines: fetches
// with the client's command text and parameters, the statement rules, the
// mailbox passwords, and deltas applied through a client data set.
#include "EngineTest.h"
#include "TestDatabases.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include "rtl/DateTime.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QUuid>

using namespace testserver;
using rtl::Variant;

namespace
{

// Sends requests to the server's providers over a logged-in session and checks both what comes
// back and what is refused. There are two ways in: `fetch` makes a single request and returns the
// raw packet, while `openDataSet` gives a client data set that collects edits and sends them back
// as a delta through `applyUpdates`. Tests that write notes open a new data set afterwards, so
// they judge what the database holds and not the local copy. The suite runs once for each engine,
// with the same expectations for both.
class ProvidersTest : public LoggedInTest
{
protected:
    // Parameters typed by their values, as the module declares them.
    db::DataPacket fetch(const QString &provider, const QString &sql,
                         const QList<std::pair<QString, Variant>> &values = {})
    {
        db::ProviderRequest request{provider, sql, {}};
        for (const auto &[name, value] : values)
            request.params.createParam(typeOf(value), name).setValue(value);
        return m_session->getRecords(request);
    }
    // The parameter's type follows from the value alone, which is why the cases spell out
    // `qint16(1)` or `800010007.0`: a plain `1` would be declared as another type. Text and
    // whatever is not listed go as String.
    static db::FieldType typeOf(const Variant &value)
    {
        switch (value.type()) {
        case rtl::VarType::Date:
            return db::FieldType::Date;
        case rtl::VarType::SmallInt:
            return db::FieldType::SmallInt;
        case rtl::VarType::Integer:
            return db::FieldType::Integer;
        case rtl::VarType::Double:
            return db::FieldType::Float;
        default:
            return db::FieldType::String;
        }
    }

    // A client data set on a provider of the server, opened.
    std::unique_ptr<db::ClientDataSet> openDataSet(const QString &provider, const QString &sql,
                                                   const QString &paramName = {},
                                                   const Variant &value = {})
    {
        auto dataSet = std::make_unique<db::ClientDataSet>();
        dataSet->setObjectName("Qry" + provider);
        // The data set gets a plain pointer; the session stays owned by the fixture and has to
        // outlive the data set's use of it.
        dataSet->setRemoteServer(m_session.get());
        dataSet->setProviderName(provider);
        dataSet->setCommandText(sql);
        // An empty name means a statement without parameters. The parameter is declared as String
        // whatever the value holds, and it must be in place before `open()` sends the request.
        if (!paramName.isEmpty())
            dataSet->params().createParam(db::FieldType::String, paramName).setValue(value);
        dataSet->open();
        return dataSet;
    }
};

TEST_P(ProvidersTest, EveryProviderFetchesWithTheClientsStatementAndParameters)
{
    const QDate today = QDate::currentDate();
    // The movement rows are looked up by a process date relative to the real day of the run, so
    // the demo data must have movement on the first of the current month.
    const rtl::DateTime firstOfMonth = rtl::DateTime::encodeDate(today.year(), today.month(), 1);
    // The row limits are inclusive. Equal limits demand an exact count, as for a lookup by key; a
    // range is used where the amount of demo data may vary. The third entry is used again by index
    // after the loop, so a new case must not be put before it.
    const struct {
        const char *provider;
        const char *sql; // "" runs the provider's own statement
        QList<std::pair<QString, Variant>> values;
        int minRows, maxRows;
    } cases[] = {
        {"DtsOrvalt",
         "SELECT COD_UNEG,COD_CCOS,COD_CUEN,\nVAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC \nFROM "
         "NM_SAPMC\nWHERE FEC_PROC = :PDTFEC_PROC",
         {{"PDTFEC_PROC", Variant(firstOfMonth)}},
         20,
         500},
        {"DtsOrvalt", "", {{"PDTFEC_PROC", Variant(firstOfMonth)}}, 20, 500},
        {"DtsTerce",
         "SELECT NOM_TERC,APE_TERC\nFROM GN_TERCE\nWHERE COD_EMPR = :PSMCOD_EMPR\nAND "
         "COD_TERC = :PFLCOD_TERC",
         {{"PSMCOD_EMPR", Variant(qint16(1))}, {"PFLCOD_TERC", Variant(800010007.0)}},
         1,
         1},
        {"DtsGnEmpre", "", {{"PSM_COD_EMPR", Variant(qint16(2))}}, 1, 1},
        {"DtsPGnUempr",
         "select * from gn_uempr where cod_usua  = :P_COD_USUA",
         {{"P_COD_USUA", Variant("DEMOC")}},
         2,
         2},
        {"DtsPTemporal",
         "SELECT COD_VARI FROM GN_DVANE WHERE UPPER(LTRIM(RTRIM(COD_PROG))) = :P_COD_PROG",
         {{"P_COD_PROG", Variant("ZORVALT")}},
         4,
         4},
        {"DtsPGnDloge",
         "",
         {{"PSM_COD_EMPR", Variant(qint16(1))}, {"PIN_RMT_LOGP", Variant(-5)}},
         0,
         0},
        {"DtsPGnNotas",
         "SELECT * FROM GN_NOTAS WHERE UPPER(FOR_NOTA) LIKE :PST_FOR_NOTA",
         {{"PST_FOR_NOTA", Variant("NADIE")}},
         0,
         0},
        {"DtsPExiste",
         "SELECT COUNT(*) AS EXISTE FROM GN_NOTAS WHERE UPPER(FOR_NOTA) LIKE :F",
         {{"F", Variant("NADIE")}},
         1,
         1},
        {"DtsPGnUsuar", "select cod_usua,nom_usua from gn_usuar", {}, 3, 50},
        {"DtsPGnConot", "SELECT * FROM GN_CONOT WHERE FOR_NOTA = :F", {{"F", Variant("X")}}, 0, 0},
        {"DtsPGnNfile", "SELECT * FROM GN_NFILE WHERE FOR_NOTA = :F", {{"F", Variant("X")}}, 0, 0},
    };
    for (const auto &c : cases) {
        const db::DataPacket packet = fetch(c.provider, c.sql, c.values);
        EXPECT_GE(packet.rowCount(), c.minRows) << c.provider << " " << c.sql;
        EXPECT_LE(packet.rowCount(), c.maxRows) << c.provider << " " << c.sql;
        // Cases that match no rows must still describe their columns, because a client data set
        // needs the fields even when it is empty.
        EXPECT_GT(packet.fieldDefs().size(), 0) << c.provider;
    }
    // Runs the provider's own statement with the parameters of the DtsTerce case above, so both
    // statements must use the same parameter names. NOM_TERC has to be its first column.
    const db::DataPacket terce = fetch("DtsTerce", "", cases[2].values);
    ASSERT_EQ(terce.rowCount(), 1);
    EXPECT_EQ(terce.columnOf("NOM_TERC"), 0);
}

TEST_P(ProvidersTest, FixedLengthTextArrivesWithoutTrailingBlanks)
{
    const db::DataPacket packet =
        fetch("DtsPTemporal",
              "SELECT COD_USUA, NOM_USUA, COD_EMPR FROM GN_UEMPR U JOIN GN_USUAR "
              "N USING (COD_USUA) WHERE U.COD_USUA = :U",
              {{"U", Variant("DEMOD")}});
    ASSERT_EQ(packet.rowCount(), 1);
    // PostgreSQL pads the five letters to eight with blanks, and these must be gone on arrival.
    EXPECT_EQ(packet.value(0, 0).toString(), "DEMOD"); // CHAR(8)
    EXPECT_EQ(packet.value(0, 1).toString(), "USUARIO DIGITADOR");
    const db::DataPacket movement =
        fetch("DtsPTemporal", "SELECT COD_UNEG, OBS_ERVA FROM NM_SAPMC");
    // ASSERT stops at the first bad row, so one padding mistake does not report hundreds of
    // failures.
    for (int row = 0; row < movement.rowCount(); ++row) {
        ASSERT_FALSE(movement.value(row, 0).toString().endsWith(' '));
        ASSERT_FALSE(movement.value(row, 1).toString().endsWith(' '));
    }
}

TEST_P(ProvidersTest, FetchesRunExactlyOneReadingStatement)
{
    // The refusal is recognised by a part of its message, so a statement refused for the wrong
    // reason also fails the test. Two statements are refused even if both read, and the server's
    // tables are recognised in lower case and inside a subquery. The last case puts the table name
    // together from two pieces inside a function that runs SQL text. SQLite has no such function,
    // so the same message on both engines cannot be the database's own error.
    const struct {
        const char *sql;
        const char *messagePart;
    } refused[] = {
        {"SELECT * FROM GN_EMPRE; SELECT * FROM GN_USUAR", "Solo se permite una sentencia"},
        {"SELECT * FROM GN_EMPRE; DELETE FROM GN_EMPRE", "Solo se permite una sentencia"},
        {"DELETE FROM GN_EMPRE", "solo puede leer"},
        {"UPDATE GN_EMPRE SET NOM_EMPR = 'X'", "solo puede leer"},
        {"SELECT HAS_PASS FROM SV_CREDE", "tablas del servidor"},
        {"SELECT * FROM GN_USUAR WHERE COD_USUA IN (SELECT COD_USUA FROM sv_shost)",
         "tablas del servidor"},
        {"SELECT query_to_xml('select * from sv_' || 'crede', true, false, '')", "no se permite"},
    };
    for (const auto &c : refused) {
        try {
            fetch("DtsPTemporal", c.sql);
            // Reached when the fetch returns normally, that is, when the statement was let
            // through.
            ADD_FAILURE() << c.sql;
        } catch (const rtl::DatabaseError &error) {
            EXPECT_TRUE(error.message().contains(c.messagePart)) << error.message().toStdString();
        }
    }
    // The client's statement takes the place of the provider's own, and an aggregate counts as
    // reading.
    EXPECT_EQ(fetch("DtsGnEmpre", "SELECT COUNT(*) FROM GN_EMPRE").value(0, 0).toInt(), 2);
    // Values never enter the statement text: a quote in a value is just data.
    EXPECT_EQ(fetch("DtsPTemporal", "SELECT COUNT(*) FROM GN_USUAR WHERE COD_USUA = :C",
                    {{"C", Variant("x' OR '1'='1")}})
                  .value(0, 0)
                  .toInt(),
              0);
    // An unknown provider and an empty name are both errors, even with a harmless statement.
    for (const char *provider : {"DtsNadie", ""})
        EXPECT_THROW(fetch(provider, "SELECT 1"), rtl::DatabaseError) << provider;
}

TEST_P(ProvidersTest, ASessionSeesOnlyItsOwnUsersMailboxPassword)
{
    // The two lines of standard input are read in order: first the login password, then the
    // mailbox password. The login below uses the first and the owner's fetch expects the second.
    ASSERT_EQ(server()
                  .run({"user", "add", "BUZON", "--name", "Con buzón", "--company", "1", "--type",
                        "D", "--rights", "SS", "--password-stdin", "--mailbox", "buzon@x.local",
                        "--mailbox-password-stdin"},
                       "clave-buzon\nsecreto-del-buzon\n")
                  .exitCode,
              0);
    auto owner = loggedIn(server(), "BUZON", 1, "clave-buzon");
    const QString sql = " SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR  WHERE (UPPER "
                        "(COD_USUA) = UPPER (:P_COD_USUA)) ";
    db::ProviderRequest request{"DtsPTemporal", sql, {}};
    // The lower-case name finds BUZON because the statement compares in upper case. The same
    // request is sent three times: by the owner, by another user, and by the owner again after the
    // update.
    request.params.createParam(db::FieldType::String, "P_COD_USUA").setValue(Variant("buzon"));
    const db::DataPacket own = owner->getRecords(request);
    ASSERT_EQ(own.rowCount(), 1);
    EXPECT_EQ(own.value(0, 1).toString(), "buzon@x.local");
    EXPECT_EQ(own.value(0, 2).toString(), "secreto-del-buzon");

    const db::DataPacket other = m_session->getRecords(request); // DEMOC asks for BUZON's
    // The other user still gets the row; the password column alone is null.
    ASSERT_EQ(other.rowCount(), 1);
    EXPECT_TRUE(other.isNull(0, 2));
    // Under another name the column shows only what is stored: never the password.
    const db::DataPacket renamed =
        m_session->getRecords({"DtsPTemporal",
                               "SELECT PAS_MBOX AS P FROM GN_USUAR WHERE "
                               "COD_USUA = 'BUZON'",
                               {}});
    ASSERT_EQ(renamed.rowCount(), 1);
    // The stored text is not known to the test, so it checks that no part of the clear password
    // shows instead of comparing the whole value.
    EXPECT_FALSE(renamed.value(0, 0).toString().contains("secreto"));

    // A delta cannot write the column: the stored value stays the encrypted one.
    auto users = std::make_unique<db::ClientDataSet>();
    users->setRemoteServer(owner.get());
    users->setProviderName("DtsPGnUsuar");
    users->setCommandText(
        "SELECT COD_USUA, NOM_USUA, PAS_MBOX FROM GN_USUAR WHERE COD_USUA = 'BUZON'");
    users->open();
    users->edit();
    // Both fields are changed in one edit. The new name proves that the delta reached the table;
    // without it, a delta ignored as a whole would pass the check on the password too.
    users->fieldByName("PAS_MBOX")->setAsString("otra");
    users->fieldByName("NOM_USUA")->setAsString("Buzón cambiado");
    users->post();
    // No errors are reported: the password column is left out of the update, and the rest of the
    // row is applied.
    EXPECT_EQ(users->applyUpdates(-1), 0);
    const db::DataPacket after = owner->getRecords(request);
    EXPECT_EQ(after.value(0, 0).toString(), "Buzón cambiado");
    EXPECT_EQ(after.value(0, 2).toString(), "secreto-del-buzon");
}

TEST_P(ProvidersTest, ClientDataSetsApplyTheirChangesThroughTheServer)
{
    // "F" and 19 hexadecimal digits make a key of 20 characters, new in each run, so that notes
    // left by other tests or runs are not counted.
    const QString form = "F" + QUuid::createUuid().toString(QUuid::Id128).left(19);
    const QString sql = "SELECT * FROM GN_NOTAS WHERE FOR_NOTA = :PST_FOR_NOTA";
    auto notes = openDataSet("DtsPGnNotas", sql, "PST_FOR_NOTA", form);
    EXPECT_EQ(notes->recordCount(), 0);
    for (int number : {1, 2}) {
        notes->append();
        notes->fieldByName("FOR_NOTA")->setAsString(form);
        notes->fieldByName("RMT_NOTA")->setAsInteger(number);
        notes->fieldByName("TEM_NOTA")->setAsString(QStringLiteral("Nota %1").arg(number));
        notes->fieldByName("FEC_NOTA")->setValue(Variant(rtl::DateTime::now()));
        notes->post();
    }
    // The result is the number of rows that failed. With -1 failures do not stop the rest, as the
    // reconcile test shows with one good row out of three.
    EXPECT_EQ(notes->applyUpdates(-1), 0);
    EXPECT_EQ(notes->changeCount(), 0);

    // A new data set replaces the old one, so the rows counted here come from the server.
    notes = openDataSet("DtsPGnNotas", sql, "PST_FOR_NOTA", form);
    ASSERT_EQ(notes->recordCount(), 2);
    // The statement has no ORDER BY, so either note may come first. The test holds both ways: one
    // row is changed, the other deleted, and a single note with the new subject remains. Both
    // changes travel in one delta.
    notes->first();
    notes->edit();
    notes->fieldByName("TEM_NOTA")->setAsString("Cambiada");
    notes->post();
    notes->last();
    notes->deleteRecord();
    EXPECT_EQ(notes->applyUpdates(-1), 0);

    notes = openDataSet("DtsPGnNotas", sql, "PST_FOR_NOTA", form);
    ASSERT_EQ(notes->recordCount(), 1);
    EXPECT_EQ(notes->fieldByName("TEM_NOTA")->asString(), "Cambiada");
}

TEST_P(ProvidersTest, RowsTheServerCannotApplyReachTheReconcileHandler)
{
    const QString form = "F" + QUuid::createUuid().toString(QUuid::Id128).left(19);
    const QString sql = "SELECT * FROM GN_NOTAS WHERE FOR_NOTA = :PST_FOR_NOTA";
    auto notes = openDataSet("DtsPGnNotas", sql, "PST_FOR_NOTA", form);
    // A null QString must become a null Variant and not an empty text, because an empty text would
    // satisfy a required column and the row would be accepted.
    const auto addNote = [&](int number, const QString &subject) {
        notes->append();
        notes->fieldByName("FOR_NOTA")->setAsString(form);
        notes->fieldByName("RMT_NOTA")->setAsInteger(number);
        notes->fieldByName("TEM_NOTA")
            ->setValue(subject.isNull() ? Variant::null() : Variant(subject));
        notes->post();
    };
    addNote(1, "Primera");
    addNote(1, "Repite la llave"); // same key: the database refuses it
    addNote(2, QString());         // TEM_NOTA is required by the table
    QStringList messages;
    QList<db::UpdateKind> kinds;
    // Has to be set before `applyUpdates`, which calls it for each refused row. Skip leaves the
    // change in the data set's log, which is why two changes are still pending afterwards.
    notes->onReconcileError = [&](db::DataSet &, db::ReconcileError &error, db::UpdateKind kind,
                                  db::ReconcileAction &action) {
        messages << error.message();
        kinds << kind;
        action = db::ReconcileAction::Skip;
    };
    EXPECT_EQ(notes->applyUpdates(-1), 2);
    ASSERT_EQ(messages.size(), 2);
    for (const QString &message : messages)
        EXPECT_FALSE(message.isEmpty());
    // The kind tells the handler what was being attempted; both refused rows were new ones.
    EXPECT_EQ(kinds, (QList<db::UpdateKind>{db::UpdateKind::Insert, db::UpdateKind::Insert}));
    EXPECT_EQ(notes->changeCount(), 2); // the failed ones stay pending

    notes = openDataSet("DtsPGnNotas", sql, "PST_FOR_NOTA", form);
    EXPECT_EQ(notes->recordCount(), 1); // the good row was applied
}

TEST_P(ProvidersTest, ProvidersWithoutATableRefuseDeltasAndExistOnlyRead)
{
    // Nothing is edited in this data set, so its delta holds no changes and the refusal further
    // down cannot be due to the content of a row.
    auto count = openDataSet("DtsPExiste", "SELECT COUNT(*) AS EXISTE FROM GN_NOTAS");
    db::ProviderRequest execute{"DtsPExiste", "DELETE FROM GN_NOTAS", {}};
    EXPECT_THROW(m_session->execute(execute), rtl::DatabaseError);
    EXPECT_THROW(m_session->applyUpdates("DtsPTemporal", count->delta(), -1), rtl::DatabaseError);

    // A fetch refuses an UPDATE on this same provider, but `execute` accepts it. The right to
    // write thus depends on both the call and the provider, as DtsPExiste is refused in `execute`
    // as well.
    db::ProviderRequest update{
        "DtsPTemporal", "UPDATE GN_PAISE SET ABR_PAIS = :A WHERE COD_PAIS = :P", {}};
    update.params.createParam(db::FieldType::String, "A").setValue(Variant("COL"));
    update.params.createParam(db::FieldType::SmallInt, "P").setValue(Variant(qint16(1)));
    EXPECT_NO_THROW(m_session->execute(update));
}

// Each test above runs once on SQLite and once on PostgreSQL, and `engineName` supplies the suffix
// that tells the runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Engines, ProvidersTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
