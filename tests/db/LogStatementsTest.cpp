// The shared library's log statements and its cached log query, run by the
// data layer on the suite's own schema, on both engines.
#include "LocalDatabases.h"

#include "db/Connection.h"
#include "db/Params.h"
#include "db/Query.h"

#include "suitedb/Schema.h"

#include <gtest/gtest.h>

using db::FieldType;
using dbtest::Engine;
using dbtest::scalar;

namespace
{

// Gives each test a new database holding the suite's schema, once per engine. The queries in the
// tests keep a plain pointer to the connection, which outlives them because the fixture owns it.
class LogStatementsTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        connection = dbtest::newDatabase(GetParam());
        QSqlDatabase database = connection->database();
        suitedb::createSchema(database);
    }

    std::unique_ptr<db::Connection> connection;
};

TEST_P(LogStatementsTest, DirectModeCountsInsertsAndAppendsOnTheTrimmedCaseInsensitiveKey)
{
    // The list items are lines of one statement. RMT_ERRO is not among the columns, so the
    // statement supplies no number for the row.
    const QStringList insert{" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ",
                             "    COD_EMPR, RMT_LOGP, COD_USUA, ",
                             "    COD_PROG, FEC_PROC, ",
                             "    RMT_THRD, TXT_ERRO ",
                             ") ",
                             " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ",
                             "    :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ",
                             "    :PST_COD_PROG, :PDT_FEC_PROC, ",
                             "    :PIN_RMT_THRD, :PST_TXT_ERRO ",
                             ") "};
    // Shared by the count and the update. The column side is trimmed and upper-cased, but the
    // parameter side is only upper-cased, so a caller must pass user and program without trailing
    // blanks.
    const QStringList key{" WHERE COD_EMPR = :PSM_COD_EMPR ", "   AND RMT_LOGP = :PIN_RMT_LOGP ",
                          "   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) ",
                          "   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) ",
                          "   AND RMT_THRD = :PIN_RMT_THRD "};
    // Joins the new message to the stored one with a carriage return and line feed, so the row
    // grows instead of a second one being added.
    const QStringList append =
        QStringList{" UPDATE GN_DLOGE SET ",
                    " TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO "} +
        key;
    const QStringList count =
        QStringList{"SELECT COUNT(COD_EMPR) AS CONTEO", "FROM GN_DLOGE"} + key;

    db::Query query;
    query.setConnection(connection.get());
    // Fills the five key parameters that the three statements have in common. It is called after
    // setSql(), because the parameters come from the statement's text.
    auto setKey = [&](const QString &user, const QString &program) {
        query.paramByName("PSM_COD_EMPR").setAsSmallInt(1);
        query.paramByName("PIN_RMT_LOGP").setAsInteger(4711);
        query.paramByName("PST_COD_USUA").setAsString(user);
        query.paramByName("PST_COD_PROG").setAsString(program);
        query.paramByName("PIN_RMT_THRD").setAsInteger(0);
    };

    query.setSql(insert);
    // Stored in mixed case; the later statements look for "ADM" and "ZORVALT" and must still reach
    // this row.
    setKey("adm", "ZOrvalt");
    query.paramByName("PST_ACT_USUA").setAsString("adm");
    query.paramByName("PDT_ACT_HORA").setAsDateTime(rtl::DateTime::now());
    query.paramByName("PST_ACT_ESTA").setAsString("A");
    query.paramByName("PDT_FEC_PROC").setAsDateTime(rtl::DateTime::encodeDate(2024, 1, 31));
    query.paramByName("PST_TXT_ERRO").setAsString("primero");
    query.execSql();

    // The key as the writers pass it: trimmed and upper-cased.
    query.setSql(count);
    setKey("ADM", "ZORVALT");
    query.open();
    EXPECT_EQ(query.fieldByName("CONTEO")->asInteger(), 1);
    // Closed before the same query object is given the next statement.
    query.close();

    query.setSql(append);
    setKey("ADM", "ZORVALT");
    query.paramByName("PST_TXT_ERRO").setAsString("segundo");
    query.execSql();
    // Zero here would mean that the key missed the row; more than one, that it was too wide.
    EXPECT_EQ(query.rowsAffected(), 1);

    // Still a single row after insert and append, with both messages in the order written.
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM GN_DLOGE").toInt(), 1);
    EXPECT_EQ(scalar(*connection, "SELECT TXT_ERRO FROM GN_DLOGE").toString(),
              "primero\r\nsegundo");
}

// Rows posted to a query with cached updates stay in memory until applyUpdates() writes them. The
// test follows three rows through that path and then checks that the number given by the database
// has come back into the cached row.
TEST_P(LogStatementsTest, CachedLogRowsWaitLocallyAndTakeTheirNumbersFromTheDatabase)
{
    db::Query cache;
    cache.setConnection(connection.get());
    // The condition is never true, so opening the query brings the columns and no rows; the cache
    // starts empty however full the table is.
    cache.setSql({"SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,",
                  "       FEC_PROC, RMT_ERRO, RMT_THRD, TXT_ERRO", "FROM GN_DLOGE", "WHERE 1 = 0"});
    // Declared as AutoInc and read-only, since the loop below never sets it and the value has to
    // come from the database.
    db::FieldDef number{"RMT_ERRO", FieldType::AutoInc};
    number.readOnly = true;
    cache.addField({"ACT_USUA", FieldType::String, 8});
    cache.addField({"ACT_HORA", FieldType::DateTime});
    cache.addField({"ACT_ESTA", FieldType::String, 1, true});
    cache.addField({"COD_EMPR", FieldType::SmallInt});
    cache.addField({"RMT_LOGP", FieldType::Integer});
    cache.addField({"COD_USUA", FieldType::String, 8, true});
    cache.addField({"COD_PROG", FieldType::String, 8, true});
    cache.addField({"FEC_PROC", FieldType::DateTime});
    cache.addField(number);
    cache.addField({"RMT_THRD", FieldType::Integer});
    cache.addField({"TXT_ERRO", FieldType::Memo});
    // Switched on before open(), so that the posts that follow are held back from the start.
    cache.setCachedUpdates(true);
    cache.open();

    // The values common to the three rows. The message is set separately in the loop, and RMT_ERRO
    // is left out. COD_EMPR is a plain int here and is converted by its SmallInt field.
    const QList<QPair<const char *, rtl::Variant>> values{
        {"ACT_USUA", "adm"},     {"ACT_HORA", rtl::DateTime::now()},
        {"ACT_ESTA", "A"},       {"COD_EMPR", 1},
        {"RMT_LOGP", 4711},      {"COD_USUA", "adm"},
        {"COD_PROG", "ZOrvalt"}, {"FEC_PROC", rtl::DateTime::encodeDate(2024, 1, 31)},
        {"RMT_THRD", 0}};
    for (int i = 1; i <= 3; ++i) {
        cache.append();
        for (const auto &[name, value] : values)
            cache.fieldByName(name)->setValue(value);
        cache.fieldByName("TXT_ERRO")->setAsString(QString("mensaje %1").arg(i));
        cache.post();
    }
    // Three posts have been made and the table is still empty.
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM GN_DLOGE").toInt(), 0);
    // A limit of -1 sets no maximum of failed rows; the result is the number of failures.
    EXPECT_EQ(cache.applyUpdates(-1), 0);
    // Empties the change log after the successful apply, which is why changeCount() is then zero.
    cache.commitUpdates();
    EXPECT_EQ(cache.changeCount(), 0);
    // Counting distinct numbers shows that no two rows share one and that none is null, since SQL
    // leaves nulls out of such a count.
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(DISTINCT RMT_ERRO) FROM GN_DLOGE").toInt(), 3);
    // The number is read from the local row and used as the search key in the database. Finding
    // "mensaje 3" proves that the cache took over the number of the very row it inserted.
    cache.last();
    EXPECT_EQ(scalar(*connection, QString("SELECT TXT_ERRO FROM GN_DLOGE WHERE RMT_ERRO = %1")
                                      .arg(cache.fieldByName("RMT_ERRO")->asInteger()))
                  .toString(),
              "mensaje 3");
}

// Runs both tests on SQLite and on PostgreSQL, with the engine in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, LogStatementsTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testsupport::engineName);

} // namespace
