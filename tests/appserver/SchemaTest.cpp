// The schema and the demo data on both engines.
#include "TestDatabases.h"

#include "suitedb/BatchInsert.h"
#include "suitedb/DemoData.h"
#include "suitedb/Schema.h"
#include "suitedb/SchemaUpgrade.h"
#include "suitedb/SqlValues.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

// Builds the schema in an empty database and checks its tables, its generated numbers, its
// upgrade, the demo data and the bulk insert. Each test gets its own database from `SetUp` and
// calls `createSchema` itself, because the test of failed creation must put a table in the way
// first. Most checks go through `scalar`, which reads one value with plain SQL and so does not
// depend on the code under test. Where the engines differ, in the case of names or the form of
// dates, the tests adapt the value and keep the expectation.
class SchemaTest : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    void SetUp() override { m_db = testdb::openEmpty(GetParam(), "schema"); }
    void TearDown() override { testdb::close(m_db); }

    // Returns the first column of the first row. A failing statement or an empty result marks the
    // test as failed but does not stop it; the caller then gets an invalid value, whose `toInt()`
    // is 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery query(m_db);
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        EXPECT_TRUE(query.next()) << sql.toStdString();
        return query.value(0);
    }

    QSqlDatabase m_db;
};

TEST_P(SchemaTest, CreatesEveryTableWithTheColumnsTheModuleNames)
{
    suitedb::createSchema(m_db);
    const QStringList tables = suitedb::schemaTables();
    for (const QString &table : tables) {
        QSqlQuery query(m_db);
        // The condition is never true, so this asks whether the table exists without reading rows.
        EXPECT_TRUE(query.exec("SELECT * FROM " + table + " WHERE 1 = 0"))
            << table.toStdString() << ": " << query.lastError().text().toStdString();
    }
    // Columns that statements of the module and the issue rely upon.
    const QList<QPair<QString, QStringList>> expected{
        {"NM_SAPMC",
         {"COD_EMPR", "FEC_PROC", "COD_UNEG", "COD_CCOS", "COD_CUEN", "VAL_TRAN", "NAT_TRAN",
          "OBS_ERVA", "NIT_TERC"}},
        {"GN_TERCE", {"COD_EMPR", "COD_TERC", "NOM_TERC", "APE_TERC"}},
        {"GN_DLOGE",
         {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP", "COD_USUA", "COD_PROG",
          "FEC_PROC", "RMT_ERRO", "RMT_THRD", "TXT_ERRO"}},
        {"GN_CORMT", {"COD_EMPR", "NOM_TABL", "RMT_MAXI"}},
        {"GN_NOTAS", {"FOR_NOTA", "RMT_NOTA", "CAM_NOTA", "CON_CAMP", "TEM_NOTA", "LIT_NOTA"}},
        {"GN_USUAR", {"COD_USUA", "NOM_USUA", "USU_MBOX", "PAS_MBOX"}},
    };
    for (const auto &[table, columns] : expected) {
        // PostgreSQL folds unquoted names to lower case and the driver looks up the stored name,
        // so GN_TERCE must be asked for as gn_terce. The columns need no such care, since
        // `indexOf` ignores case.
        const QSqlRecord record =
            m_db.record(m_db.driverName() == "QPSQL" ? table.toLower() : table);
        for (const QString &column : columns)
            EXPECT_GE(record.indexOf(column), 0)
                << table.toStdString() << "." << column.toStdString();
    }
    // The counter table is written by an INSERT without a column list.
    EXPECT_EQ(m_db.record(m_db.driverName() == "QPSQL" ? "gn_cormt" : "GN_CORMT").count(), 3);
}

TEST_P(SchemaTest, LogNumbersAreGeneratedByTheDatabase)
{
    suitedb::createSchema(m_db);
    QSqlQuery insert(m_db);
    // Both inserts are identical and leave out RMT_ERRO. COUNT(DISTINCT) skips nulls, so a result
    // of 2 shows that both rows got a number and that the numbers differ.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(
            insert.exec("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                        "RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) VALUES "
                        "('U', '2024-01-01 00:00:00', 'A', 1, 7, 'U', 'ZOrvalt', "
                        "'2024-01-01 00:00:00', 0, 'x')"))
            << insert.lastError().text().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT RMT_ERRO) FROM GN_DLOGE").toInt(), 2);
}

TEST_P(SchemaTest, FailedCreationLeavesNothingBehind)
{
    QSqlQuery query(m_db);
    // A table of the schema that exists already makes creation fail.
    ASSERT_TRUE(query.exec("CREATE TABLE SV_SPROG (X INTEGER)"));
    EXPECT_THROW(suitedb::createSchema(m_db), rtl::DatabaseError);
    // The SELECT has to fail: GN_PROGR must not exist after the creation was broken off.
    EXPECT_FALSE(query.exec("SELECT * FROM GN_PROGR"));
}

// A database made before the run records kept how each run ended gets the
// column; its records keep no state, new ones do. Once up to date nothing
// more is added.
TEST_P(SchemaTest, AnOlderDatabaseGetsTheColumnsAddedSince)
{
    // An older database is imitated by creating the current schema and taking the column away
    // again.
    suitedb::createSchema(m_db);
    QSqlQuery query(m_db);
    ASSERT_TRUE(query.exec("ALTER TABLE SV_EXPOR DROP COLUMN EST_CORR"))
        << query.lastError().text().toStdString();
    // The names here and the values below are two parallel lists of 18 entries, used for both
    // inserts; the second insert appends EST_CORR to each. A change to one list needs the same
    // change in the other.
    const QString columns = "RMT_SESI, COD_USUA, COD_PROG, COD_EMPR, FEC_PROC, FEC_INIC, FEC_FINA, "
                            "FEC_REGI, NOM_ARCH, TAM_ARCH, HAS_ARCH, NUM_LINE, NUM_FILA, NUM_FALL, "
                            "NUM_SNAT, TOT_DEBI, TOT_CRED, VAL_DIFE";
    const QString values = "1, 'U', 'ZOrvalt', 1, '2001-01-01', '2001-01-01 00:00:00', "
                           "'2001-01-01 00:00:00', '2001-01-01 00:00:00', '/x.csv', 0, 'h', 0, 0, "
                           "0, 0, '0', '0', '0'";
    ASSERT_TRUE(query.exec("INSERT INTO SV_EXPOR (" + columns + ") VALUES (" + values + ")"))
        << query.lastError().text().toStdString();

    // The upgrade reports what it added as TABLE.COLUMN, and it must add this column and nothing
    // else.
    EXPECT_EQ(suitedb::upgradeSchema(m_db), QStringList{"SV_EXPOR.EST_CORR"});
    ASSERT_TRUE(
        query.exec("INSERT INTO SV_EXPOR (" + columns + ", EST_CORR) VALUES (" + values + ", 'D')"))
        << query.lastError().text().toStdString();
    // RMT_EXPO is not given in either insert, so the database numbers the rows and this order puts
    // the older record first.
    ASSERT_TRUE(query.exec("SELECT EST_CORR FROM SV_EXPOR ORDER BY RMT_EXPO"));
    ASSERT_TRUE(query.next());
    EXPECT_TRUE(query.isNull(0));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "D");
    // Two rows were read without reaching the end, so the SELECT is still active; it is released
    // before the next upgrade works on the same table.
    query.finish();

    EXPECT_TRUE(suitedb::upgradeSchema(m_db).isEmpty());
}

TEST_P(SchemaTest, DemoDataCoversEveryCaseTheExportMeets)
{
    suitedb::createSchema(m_db);
    suitedb::DemoOptions options;
    // A fixed day makes the dates in the data, and with them the counts below, independent of the
    // day of the run.
    options.today = QDate(2024, 3, 17);
    suitedb::fillDemoData(m_db, options);

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GN_EMPRE").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT COD_EMPR) FROM NM_SAPMC").toInt(), 2);
    const int rows = scalar("SELECT COUNT(*) FROM NM_SAPMC").toInt();
    EXPECT_GE(rows, 200);
    EXPECT_LE(rows, 1000);
    EXPECT_GE(scalar("SELECT COUNT(*) FROM GN_TERCE").toInt(), 100);
    EXPECT_GT(scalar("SELECT COUNT(*) FROM NM_SAPMC WHERE NIT_TERC IS NULL").toInt(), 0);
    EXPECT_GT(scalar("SELECT COUNT(*) FROM NM_SAPMC WHERE NIT_TERC LIKE 'NIT-%'").toInt(), 0);
    // Each process date the demo data promises must have movement. The engines take dates in
    // different forms, so the parameter is made for the dialect in use.
    for (const QDate &date : suitedb::demoProcessDates(options.today)) {
        QSqlQuery query(m_db);
        query.prepare("SELECT COUNT(*) FROM NM_SAPMC WHERE FEC_PROC = ?");
        query.addBindValue(testdb::dateParameter(GetParam(), date));
        ASSERT_TRUE(query.exec() && query.next()) << query.lastError().text().toStdString();
        EXPECT_GT(query.value(0).toInt(), 0) << date.toString(Qt::ISODate).toStdString();
    }
    // Remarks are 40 to 255 characters long.
    EXPECT_GE(scalar("SELECT MIN(LENGTH(RTRIM(OBS_ERVA))) FROM NM_SAPMC").toInt(), 35);
    // The shortest remark is measured without trailing blanks, so padding cannot make it pass; the
    // longest is measured as stored.
    EXPECT_LE(scalar("SELECT MAX(LENGTH(OBS_ERVA)) FROM NM_SAPMC").toInt(), 255);
    // Every numeric third party of the movement exists in GN_TERCE.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NM_SAPMC M WHERE NIT_TERC NOT LIKE 'NIT-%' AND NOT "
                     "EXISTS (SELECT 1 FROM GN_TERCE T WHERE T.COD_EMPR = M.COD_EMPR AND "
                     "T.COD_TERC = CAST(M.NIT_TERC AS DOUBLE PRECISION))")
                  .toInt(),
              0);
    // Comparing the sorted letters as a whole demands exactly one user of each type: a second "A"
    // would make the list longer and fail. The expected letters must therefore be written in
    // order.
    const QStringList types{"A", "C", "D"};
    QStringList seen;
    for (const auto &user : suitedb::demoUsers())
        seen << user.typeLetter;
    seen.sort();
    EXPECT_EQ(seen, types);
}

TEST_P(SchemaTest, DemoDataIsDeterministicAndSizedOnRequest)
{
    suitedb::createSchema(m_db);
    suitedb::DemoOptions options;
    options.today = QDate(2024, 3, 17);
    // Replaces the default amount, and the count must match it exactly.
    options.movementRows = 1234;
    suitedb::fillDemoData(m_db, options);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NM_SAPMC").toInt(), 1234);
    // The sum stands in for comparing all the rows. It is kept as text, so the second database has
    // to give the same digits, with no tolerance for rounding.
    const QString digest = scalar("SELECT SUM(VAL_TRAN) FROM NM_SAPMC").toString();

    // The second database needs a name of its own, since both are open at once. `TearDown` knows
    // only `m_db`, so this one is closed at the end of the test.
    QSqlDatabase other = testdb::openEmpty(GetParam(), "schema_again");
    suitedb::createSchema(other);
    suitedb::fillDemoData(other, options);
    QSqlQuery query(other);
    ASSERT_TRUE(query.exec("SELECT SUM(VAL_TRAN) FROM NM_SAPMC") && query.next());
    EXPECT_EQ(query.value(0).toString(), digest);
    testdb::close(other);
}

TEST_P(SchemaTest, BulkInsertKeepsEveryValueAsGiven)
{
    suitedb::createSchema(m_db);
    // Characters that bulk formats tend to treat as their own: tab, line ends, backslash, quotes
    // and \N, which is the null mark in PostgreSQL's COPY text. Letters outside ASCII and an empty
    // text complete the list.
    const QStringList texts{"tab\there",  "line\nbreak\r", "back\\slash \\N",
                            "quote ' \"", "ñandú €",       ""};
    ASSERT_TRUE(m_db.transaction());
    {
        // The block ends the life of the inserter before the transaction is committed.
        suitedb::BatchInsert insert(m_db, "GN_PAISE",
                                    {"COD_PAIS", "NOM_PAIS", "ABR_PAIS", "IND_PAIS"});
        // The last column runs from -2147483647 for the first row to -2147483642 for the sixth,
        // next to the lower end of a 32-bit integer. The third column is a null that carries its
        // type.
        for (int i = 0; i < texts.size(); ++i)
            insert.add(
                {i + 1, texts.at(i), suitedb::nullValue(QMetaType::QString), -2147483647 + i});
        // The count is read after the flush, when no row can still be waiting in the batch.
        insert.flush();
        EXPECT_EQ(insert.rowsWritten(), texts.size());
        // Two values for four columns are refused as soon as the row is added.
        EXPECT_THROW(insert.add({1, "too few"}), rtl::DatabaseError);
    }
    ASSERT_TRUE(m_db.commit());
    QSqlQuery query(m_db);
    ASSERT_TRUE(query.exec(
        "SELECT COD_PAIS, NOM_PAIS, ABR_PAIS, IND_PAIS FROM GN_PAISE ORDER BY COD_PAIS"));
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(query.next());
        // Both sides are trimmed to ignore the padding of fixed-length columns. That also drops
        // the closing \r of the second text, so the comparison covers the characters inside.
        EXPECT_EQ(query.value(1).toString().trimmed(), texts.at(i).trimmed()) << i;
        EXPECT_TRUE(query.value(2).isNull()) << i;
        EXPECT_EQ(query.value(3).toInt(), -2147483647 + i);
    }
}

// The dialect given here is what `GetParam()` returns in the fixture, so each test runs on both
// engines.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
