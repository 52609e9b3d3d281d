// What a client with a session may reach, whatever its statement text says,
// attacked through the real server on both engines: the server's own
// tables, the accounts, the companies of other users, functions that reach
// memory or files, and the settings of the server's connections.
#include "EngineTest.h"
#include "TestDatabases.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace testserver;
using rtl::Variant;

namespace
{

class ConfinementTest : public EngineTest
{
protected:
    bool postgres() const { return GetParam() == suitedb::Dialect::Postgres; }

    // EjecutarSQL: the rows affected, or nothing when the server refused.
    static std::optional<int> execute(wire::RemoteConnection &session, const QString &sql)
    {
        Variant request = Variant::arrayOf({sql});
        Variant reply, error = QString();
        const Variant status = session.call("EjecutarSQL", {request, reply, error});
        if (status.toInt() != 1)
            return std::nullopt;
        return reply.toInt();
    }
    // A fetch through the ad-hoc provider: the packet, or nothing when refused.
    static std::optional<db::DataPacket> fetch(wire::RemoteConnection &session, const QString &sql)
    {
        try {
            return session.getRecords({"DtsPTemporal", sql, {}});
        } catch (const rtl::DatabaseError &) {
            return std::nullopt;
        }
    }
    // A count read by the database's owner, outside the server.
    int ownerCount(const QString &sql)
    {
        QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
        QSqlQuery query(db);
        const int count = query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
        query.finish();
        testdb::close(db);
        return count;
    }
};

// DEMOD has company 1 only and may write; DEMOA is an administrator.
TEST_P(ConfinementTest, AUserOfOneCompanyReachesNeitherTheServersTablesNorOtherCompaniesRows)
{
    auto session = loggedIn(server(), "DEMOD", 1);
    const int company2Rows = ownerCount("SELECT COUNT(*) FROM NM_SAPMC WHERE COD_EMPR = 2");
    ASSERT_GT(company2Rows, 0);

    // Reads of what the session may not see: refused, or no row.
    const char *const hidden[] = {
        "SELECT * FROM SV_CREDE",
        "SELECT COD_EMPR FROM NM_SAPMC WHERE COD_EMPR = 2",
        "SELECT COD_EMPR FROM GN_TERCE WHERE COD_EMPR = 2",
        "WITH x AS (SELECT * FROM NM_SAPMC) SELECT COD_EMPR FROM x WHERE COD_EMPR = 2",
        "SELECT COD_EMPR FROM NM_SAPMC WHERE 1 = 0 OR COD_EMPR = 2",
    };
    for (const char *sql : hidden) {
        const std::optional<db::DataPacket> rows = fetch(*session, sql);
        EXPECT_TRUE(!rows || rows->rowCount() == 0) << sql;
    }
    if (postgres()) {
        // Escaped names pass a text check, not the engine.
        for (const char *sql :
             {"SELECT * FROM U&\"\\0073v_crede\"", "SELECT * FROM U&\"\\0073v_shost\"",
              "SELECT * FROM U&\"\\0073v_derec\"", "SELECT * FROM sv_clien"})
            EXPECT_FALSE(fetch(*session, sql)) << sql;
        EXPECT_FALSE(execute(*session, "INSERT INTO U&\"\\0073v_shost\" VALUES ('x', 'DEMOA', "
                                       "'2020-01-01', '2999-01-01')"));
        EXPECT_FALSE(fetch(*session, "SELECT pg_read_file('/etc/passwd')"));
        // Every client statement runs as one role: the statement texts of the
        // other sessions of that role stay hidden.
        for (const char *sql :
             {"SELECT query FROM pg_stat_activity", "SELECT * FROM pg_stat_get_activity(NULL)",
              "SELECT pg_stat_get_backend_activity(1)"})
            EXPECT_FALSE(fetch(*session, sql)) << sql;
        EXPECT_FALSE(fetch(*session, "SELECT * FROM U&\"pg\\005fread\\005ffile\"('/etc/hosts')"));
    } else {
        for (const char *sql :
             {"SELECT hex(fts3_tokenizer('simple'))", "SELECT readfile('/etc/passwd')",
              "SELECT sql FROM sqlite_master", "SELECT * FROM pragma_table_info('SV_CREDE')",
              "SELECT COD_EMPR FROM main.NM_SAPMC WHERE COD_EMPR = 2"})
            EXPECT_FALSE(fetch(*session, sql)) << sql;
        EXPECT_FALSE(execute(*session, "SELECT writefile('/tmp/lurien-escrito', 'x')"));
    }

    // Writes outside the session's companies and to the accounts: refused or
    // no row changed.
    const char *const writes[] = {
        "DELETE FROM NM_SAPMC WHERE COD_EMPR = 2",
        "UPDATE NM_SAPMC SET VAL_TRAN = 0 WHERE COD_EMPR = 2",
        "UPDATE NM_SAPMC SET COD_EMPR = 2 WHERE COD_EMPR = 1",
        "INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES ('DEMOD', 2)",
        "UPDATE GN_USUAR SET IND_ACTI = 'N' WHERE COD_USUA = 'DEMOA'",
        "UPDATE GN_USUAR SET PAS_MBOX = NULL, USU_MBOX = NULL WHERE COD_USUA = 'DEMOA'",
        "UPDATE GN_USUAR SET NOM_USUA = 'X' WHERE COD_USUA = 'DEMOA'",
        "DELETE FROM GN_PROGR",
        "DELETE FROM SV_DEREC",
    };
    for (const char *sql : writes) {
        const std::optional<int> affected = execute(*session, sql);
        EXPECT_TRUE(!affected || *affected == 0) << sql;
    }
    EXPECT_EQ(ownerCount("SELECT COUNT(*) FROM NM_SAPMC WHERE COD_EMPR = 2"), company2Rows);
    EXPECT_EQ(ownerCount("SELECT COUNT(*) FROM NM_SAPMC WHERE COD_EMPR = 2 AND VAL_TRAN = 0"), 0);
    EXPECT_EQ(ownerCount("SELECT COUNT(*) FROM GN_UEMPR WHERE COD_USUA = 'DEMOD'"), 1);
    EXPECT_EQ(ownerCount("SELECT COUNT(*) FROM GN_USUAR WHERE COD_USUA = 'DEMOA' AND IND_ACTI = "
                         "'S' AND NOM_USUA <> 'X'"),
              1);
    EXPECT_GT(ownerCount("SELECT COUNT(*) FROM GN_PROGR"), 0);

    // What the session may do still works.
    const std::optional<db::DataPacket> own =
        fetch(*session, "SELECT COUNT(*) AS N FROM NM_SAPMC WHERE COD_EMPR = 1");
    ASSERT_TRUE(own);
    EXPECT_GT(own->value(0, 0).toInt(), 0);
    EXPECT_EQ(execute(*session, "UPDATE GN_TERCE SET ACT_ESTA = 'M' WHERE COD_EMPR = 1 AND "
                                "COD_TERC = -1"),
              std::optional<int>(0));
}

// A read inside a statement that writes sees only the session's companies,
// as a fetch does: another company's rows can neither be copied into the
// session's own nor probed through what a write changes. Writes of the
// session's own rows report the rows they changed.
TEST_P(ConfinementTest, ReadsInsideAWriteSeeOnlyTheSessionsCompanies)
{
    auto session = loggedIn(server(), "DEMOD", 1);
    const QString mark = "copia-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString marked = "SELECT COUNT(*) FROM NM_SAPMC WHERE OBS_ERVA = '" + mark + "'";
    const QString ownRows = "SELECT COUNT(*) FROM NM_SAPMC WHERE COD_EMPR = 1";
    const int company1Rows = ownerCount(ownRows);
    ASSERT_GT(ownerCount("SELECT COUNT(*) FROM NM_SAPMC WHERE COD_EMPR = 2"), 0);
    const QString columns =
        "NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, COD_CUEN, VAL_TRAN, NAT_TRAN, OBS_ERVA)";
    const QString copy =
        "SELECT 1, FEC_PROC, COD_UNEG, COD_CCOS, COD_CUEN, VAL_TRAN, NAT_TRAN, '" + mark + "' ";

    const QString namedAsCompany2 =
        "SELECT COUNT(*) FROM GN_TERCE WHERE COD_EMPR = 1 AND NOM_TERC = (SELECT MAX(NOM_TERC) "
        "FROM GN_TERCE WHERE COD_EMPR = 2)";
    const int namedAsCompany2Before = ownerCount(namedAsCompany2);
    ASSERT_LT(namedAsCompany2Before,
              ownerCount("SELECT COUNT(*) FROM GN_TERCE WHERE COD_EMPR = 1"));

    const QString probes[] = {
        "INSERT INTO " + columns + copy + "FROM NM_SAPMC WHERE COD_EMPR = 2",
        "WITH otra AS (SELECT * FROM NM_SAPMC WHERE COD_EMPR = 2) INSERT INTO " + columns + copy +
            "FROM otra",
        "UPDATE NM_SAPMC SET OBS_ERVA = '" + mark +
            "' WHERE COD_EMPR = 1 AND (SELECT COUNT(*) FROM NM_SAPMC WHERE COD_EMPR = 2) > 0",
        "UPDATE GN_TERCE SET NOM_TERC = (SELECT MAX(NOM_TERC) FROM GN_TERCE WHERE COD_EMPR = 2) "
        "WHERE COD_EMPR = 1",
        "DELETE FROM NM_SAPMC WHERE COD_EMPR = 1 AND EXISTS (SELECT 1 FROM NM_SAPMC WHERE "
        "COD_EMPR = 2)",
    };
    for (const QString &sql : probes) {
        const std::optional<int> affected = execute(*session, sql);
        EXPECT_TRUE(!affected || *affected == 0) << sql.toStdString();
    }
    if (!postgres()) {
        // The tables behind the views, and the views' own write function.
        for (const char *sql : {"INSERT INTO NM_SAPMC SELECT * FROM main.NM_SAPMC",
                                "DELETE FROM main.NM_SAPMC WHERE COD_EMPR = 1 AND 1 = 0",
                                "DELETE FROM GN_PAISE WHERE sv_escribe_fila(0, 2, 2) IS NULL",
                                "SELECT sv_escribe_fila(0, 2, 2)"})
            EXPECT_FALSE(execute(*session, sql)) << sql;
    }
    EXPECT_EQ(ownerCount(marked), 0);
    EXPECT_EQ(ownerCount(ownRows), company1Rows);
    EXPECT_EQ(ownerCount(namedAsCompany2), namedAsCompany2Before);

    // The session's own rows: equal rows of a table without a key, counted
    // one by one; a statement with one refused row writes none.
    const QString row = "(1, '2001-02-03', 'U1', NULL, 'C1', 5, 'D', '" + mark + "')";
    EXPECT_FALSE(
        execute(*session, "INSERT INTO " + columns + " VALUES " + row + ", (2" + row.mid(2)));
    EXPECT_EQ(ownerCount(marked), 0);
    EXPECT_EQ(execute(*session, "INSERT INTO " + columns + " VALUES " + row + ", " + row), 2);
    EXPECT_EQ(execute(*session, "UPDATE NM_SAPMC SET VAL_TRAN = VAL_TRAN + 2 WHERE OBS_ERVA = '" +
                                    mark + "'"),
              2);
    EXPECT_EQ(execute(*session, "INSERT INTO " + columns + copy +
                                    "FROM NM_SAPMC WHERE OBS_ERVA = '" + mark + "'"),
              2);
    session->execute(
        {"DtsPTemporal", "UPDATE NM_SAPMC SET NAT_TRAN = 'C' WHERE OBS_ERVA = '" + mark + "'", {}});
    EXPECT_EQ(ownerCount(marked + " AND VAL_TRAN = 7 AND NAT_TRAN = 'C'"), 4);
    EXPECT_EQ(execute(*session, "DELETE FROM NM_SAPMC WHERE OBS_ERVA = '" + mark + "'"), 4);
    EXPECT_EQ(ownerCount(marked), 0);

    // A keyed table: columns left out take their defaults; a row cannot move
    // to another company.
    const QString counter = "GN_CONSE WHERE COD_EMPR = 1 AND COD_CONS = 9371";
    execute(*session, "DELETE FROM " + counter);
    EXPECT_EQ(execute(*session, "INSERT INTO GN_CONSE (COD_EMPR, COD_CONS) VALUES (1, 9371)"), 1);
    EXPECT_FALSE(execute(*session, "INSERT INTO GN_CONSE (COD_EMPR, COD_CONS) VALUES (1, 9371)"));
    EXPECT_EQ(execute(*session, "UPDATE GN_CONSE SET NUM_CONS = NUM_CONS + 1 WHERE COD_EMPR = 1 "
                                "AND COD_CONS = 9371"),
              1);
    EXPECT_FALSE(execute(*session, "UPDATE GN_CONSE SET COD_EMPR = 2 WHERE COD_EMPR = 1 AND "
                                   "COD_CONS = 9371"));
    EXPECT_EQ(
        ownerCount("SELECT COUNT(*) FROM " + counter + " AND NUM_CONS = 1 AND PER_CONS = 'P'"), 1);
    EXPECT_EQ(execute(*session, "DELETE FROM " + counter), 1);
}

// The company rule holds on every table that holds a company, whatever its
// column's name: the flags of GN_VANEF by EMP_VARI. Company 0 there means
// every company: every user reads it, none writes it.
TEST_P(ConfinementTest, TheCompanyRuleHoldsWhateverTheCompanyColumnIsCalled)
{
    auto session = loggedIn(server(), "DEMOD", 1);
    {
        QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
        QSqlQuery query(db);
        query.exec("DELETE FROM GN_VANEF WHERE EMP_VARI = 2 OR COD_VARI = 'PROPIA'");
        ASSERT_TRUE(query.exec("INSERT INTO GN_VANEF (COD_VARI, VAL_VARI, EMP_VARI, PAI_VARI) "
                               "VALUES ('ORVSEPAR', ';', 2, 0)"))
            << query.lastError().text().toStdString();
        query.finish();
        testdb::close(db);
    }
    const QString flags = "SELECT COUNT(*) FROM GN_VANEF WHERE ";
    const int everyCompany = ownerCount(flags + "EMP_VARI = 0");
    ASSERT_GT(everyCompany, 0);

    const std::optional<db::DataPacket> seen =
        fetch(*session, "SELECT EMP_VARI FROM GN_VANEF ORDER BY EMP_VARI");
    ASSERT_TRUE(seen);
    int shared = 0;
    for (int row = 0; row < seen->rowCount(); ++row) {
        EXPECT_NE(seen->value(row, 0).toInt(), 2);
        shared += seen->value(row, 0).toInt() == 0;
    }
    EXPECT_EQ(shared, everyCompany);

    const char *const refused[] = {
        "UPDATE GN_VANEF SET VAL_VARI = '9' WHERE COD_VARI = 'ORVDECIM' AND EMP_VARI = 0",
        "DELETE FROM GN_VANEF WHERE EMP_VARI = 0",
        "INSERT INTO GN_VANEF (COD_VARI, VAL_VARI, EMP_VARI, PAI_VARI) VALUES ('ORVSEPAR', "
        "',', 2, 1)",
        "INSERT INTO GN_VANEF (COD_VARI, VAL_VARI, EMP_VARI, PAI_VARI) VALUES ('ORVRUTA', 'x', "
        "0, 7)",
        "UPDATE GN_VANEF SET VAL_VARI = 'x' WHERE EMP_VARI = 2",
        "UPDATE GN_VANEF SET EMP_VARI = 2 WHERE COD_VARI = 'ORVDECIM' AND EMP_VARI = 1",
        "UPDATE GN_VANEF SET EMP_VARI = 0 WHERE COD_VARI = 'ORVDECIM' AND EMP_VARI = 1",
    };
    for (const char *sql : refused) {
        const std::optional<int> affected = execute(*session, sql);
        EXPECT_TRUE(!affected || *affected == 0) << sql;
    }
    EXPECT_EQ(ownerCount(flags + "EMP_VARI = 0"), everyCompany);
    EXPECT_EQ(ownerCount(flags + "EMP_VARI = 0 AND VAL_VARI = '9'"), 0);
    EXPECT_EQ(ownerCount(flags + "EMP_VARI = 2"), 1);
    EXPECT_EQ(ownerCount(flags + "EMP_VARI = 2 AND VAL_VARI = ';'"), 1);
    EXPECT_EQ(ownerCount(flags + "COD_VARI = 'ORVDECIM' AND EMP_VARI = 1"), 1);

    // The user's own company's flags are his to write.
    EXPECT_EQ(execute(*session, "INSERT INTO GN_VANEF (COD_VARI, VAL_VARI, EMP_VARI, PAI_VARI) "
                                "VALUES ('PROPIA', 'a', 1, 0)"),
              std::optional<int>(1));
    EXPECT_EQ(execute(*session, "UPDATE GN_VANEF SET VAL_VARI = 'b' WHERE COD_VARI = 'PROPIA'"),
              std::optional<int>(1));
    EXPECT_EQ(execute(*session, "DELETE FROM GN_VANEF WHERE COD_VARI = 'PROPIA'"),
              std::optional<int>(1));
}

// What keeps state in the database session beyond a statement, and the
// engine's own counters, are out of a client's reach.
TEST_P(ConfinementTest, SessionStateAndTheEnginesCountersAreOutOfReach)
{
    auto session = loggedIn(server(), "DEMOD", 1);
    if (postgres()) {
        for (const char *sql :
             {"SELECT pg_advisory_lock(8211, 1)", "SELECT pg_try_advisory_xact_lock(8211, 2)",
              "SELECT pg_notify('lurien', 'x')",
              "SELECT U&\"pg\\005fadvisory\\005flock\"(8211, 1)"})
            EXPECT_FALSE(fetch(*session, sql)) << sql;
        EXPECT_FALSE(execute(*session, "SELECT pg_advisory_lock(8211, 1)"));
        // A superuser owner also takes them from the role in the engine; the
        // servers' own role keeps the lock it starts with.
        for (const char *function :
             {"pg_advisory_lock(integer, integer)", "pg_try_advisory_lock(bigint)",
              "pg_advisory_xact_lock(integer, integer)", "pg_notify(text, text)"})
            EXPECT_EQ(ownerCount(QStringLiteral("SELECT CASE WHEN has_function_privilege("
                                                "'lurien_cliente', 'pg_catalog.%1', 'EXECUTE') "
                                                "THEN 1 ELSE 0 END")
                                     .arg(function)),
                      0)
                << function;
        return;
    }
    for (const char *sql : {"SELECT * FROM sqlite_sequence", "SELECT seq FROM main.sqlite_sequence",
                            "SELECT * FROM sqlite_stat1"})
        EXPECT_FALSE(fetch(*session, sql)) << sql;
    for (const char *sql : {"UPDATE sqlite_sequence SET seq = 0", "DELETE FROM sqlite_sequence",
                            "INSERT INTO sqlite_sequence (name, seq) VALUES ('SV_SPROG', 0)"})
        EXPECT_FALSE(execute(*session, sql)) << sql;
    // The engine still counts for a client's insert into a table whose key
    // it numbers.
    const QString logRow = "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                           "RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) VALUES "
                           "('DEMOD', '2001-01-01', 'A', 1, 987654, 'DEMOD', 'ZOrvalt', "
                           "'2001-01-01', 1, 'contador')";
    EXPECT_EQ(execute(*session, logRow), std::optional<int>(1));
    EXPECT_EQ(execute(*session, "DELETE FROM GN_DLOGE WHERE RMT_LOGP = 987654"),
              std::optional<int>(1));
}

// Whatever a statement sets in its connection's settings stays with its own
// request: the next requests, of any user, run with the server's time-out.
TEST_P(ConfinementTest, AStatementCannotChangeTheSettingsOfLaterRequests)
{
    if (!postgres())
        GTEST_SKIP() << "SQLite has no connection settings a statement can change";
    auto session = loggedIn(server(), "DEMOD", 1);
    for (int round = 0; round < 10; ++round) {
        execute(*session, "SELECT U&\"set\\005fconfig\"('statement_timeout', '1', false)");
        fetch(*session, "SELECT U&\"set\\005fconfig\"('statement_timeout', '1', false)");
        const std::optional<db::DataPacket> now =
            fetch(*session, "SELECT current_setting('statement_timeout') AS T");
        ASSERT_TRUE(now);
        EXPECT_NE(now->value(0, 0).toString(), "1ms");
    }
}

// A user whose rights only consult reads but writes nothing.
TEST_P(ConfinementTest, AConsultingUserReadsButDoesNotWrite)
{
    ASSERT_EQ(server()
                  .run({"user", "add", "CONSUL", "--name", "Consulta", "--company", "1", "--type",
                        "C", "--rights", "SN", "--password-stdin"},
                       "clave-consulta\n")
                  .exitCode,
              0);
    auto session = loggedIn(server(), "CONSUL", 1, "clave-consulta");
    EXPECT_TRUE(fetch(*session, "SELECT * FROM GN_PAISE"));
    EXPECT_FALSE(execute(*session, "DELETE FROM GN_PAISE WHERE COD_PAIS = -1"));
    EXPECT_TRUE(execute(*session, "SELECT COUNT(*) FROM GN_PAISE"));
}

// An apply that names a column the table does not have is refused, not
// reported as done.
TEST_P(ConfinementTest, AnApplyWithAnUnknownColumnIsRefused)
{
    auto session = loggedIn(server(), "DEMOD", 1);
    const QString form = "F" + QUuid::createUuid().toString(QUuid::Id128).left(19);
    auto notes = std::make_unique<db::ClientDataSet>();
    notes->setRemoteServer(session.get());
    notes->setProviderName("DtsPGnNotas");
    notes->setCommandText("SELECT FOR_NOTA, RMT_NOTA, TEM_NOTA, 'x' AS NO_EXISTE FROM GN_NOTAS "
                          "WHERE FOR_NOTA = '" +
                          form + "'");
    notes->open();
    notes->append();
    notes->fieldByName("FOR_NOTA")->setAsString(form);
    notes->fieldByName("RMT_NOTA")->setAsInteger(1);
    notes->fieldByName("TEM_NOTA")->setAsString("Tema");
    notes->fieldByName("NO_EXISTE")->setAsString("y");
    notes->post();
    EXPECT_THROW(notes->applyUpdates(-1), rtl::Exception);
    EXPECT_EQ(ownerCount("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = '" + form + "'"), 0);
}

// Only a superuser can take from the client role what shows it the other
// client sessions' statement texts: a server whose database owner is not
// one says so when it starts; one of a superuser does not.
TEST(ClientSessionsTest, AServerWhoseOwnerIsNoSuperuserWarnsThatSessionsSeeEachOther)
{
    const auto postgres = suitedb::Dialect::Postgres;
    const QString name = "lurien_dueno_comun";
    {
        QSqlDatabase admin = testdb::openExisting(postgres, testdb::url(postgres, "lurien_test"));
        QSqlQuery query(admin);
        for (const QString &sql : {"DROP DATABASE IF EXISTS " + name, "DROP ROLE IF EXISTS " + name,
                                   "CREATE ROLE " + name + " LOGIN CREATEROLE",
                                   "CREATE DATABASE " + name + " OWNER " + name})
            ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        testdb::close(admin);
    }
    ServerProcess server(postgres, name,
                         testdb::url(postgres, name).replace("//lurien_test@", "//" + name + "@"));
    server.start();
    EXPECT_TRUE(server.log().contains("pg_stat_activity")) << server.log().toStdString();
    auto session = loggedIn(server, "DEMOD", 1);
    EXPECT_TRUE(session->getRecords({"DtsPTemporal", "SELECT 1 AS UNO", {}}).rowCount() == 1);
    server.stop();
    EXPECT_FALSE(sharedServer(postgres).log().contains("pg_stat_activity"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConfinementTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
