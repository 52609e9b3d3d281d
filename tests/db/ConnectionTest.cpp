/*
 * Tests the database connection: how driver names and connection strings are understood, how
 * statements and parameters reach the engine, and how transactions and opening behave. The
 * ConnectionTest cases run once on SQLite and once on PostgreSQL, each starting from a new
 * database with an empty table t, so the row counts they check come from their own statements
 * alone. The other tests concern one driver or none, and set up what they need themselves.
 * Failures are expected as rtl::DatabaseError, and a connection that failed to open must report
 * itself closed.
 */
#include "LocalDatabases.h"

#include "PgCluster.h"

#include "db/Connection.h"
#include "db/Params.h"

#include <gtest/gtest.h>

#include <QThread>

using db::Connection;
using dbtest::Engine;
using dbtest::scalar;

TEST(ConnectionDriver, NamesMapToTheIdentifiersStatementsTest)
{
    // Case does not matter and several names lead to one identifier. A name that is not known is
    // not refused at this point: it comes back in upper case, as Foo does, and fails only on
    // opening.
    const struct {
        const char *name;
        const char *id;
    } cases[] = {{"SQLITE", "SQLITE"}, {"sqlite", "SQLITE"}, {"QSQLITE", "SQLITE"},
                 {"PG", "PG"},         {"PostgreSQL", "PG"}, {"qpsql", "PG"},
                 {"MSSQL", "MSSQL"},   {"ora", "ORA"},       {"Foo", "FOO"}};
    for (const auto &c : cases) {
        Connection connection;
        connection.setDriverName(c.name);
        EXPECT_EQ(connection.driverId(), c.id) << c.name;
    }
}

TEST(ConnectionDriver, DriversWithoutImplementationFailToOpenClearly)
{
    const struct {
        const char *name;
        const char *message;
    } cases[] = {
        {"MSSQL", "El controlador de base de datos MSSQL no está disponible en esta plataforma"},
        {"ORA", "El controlador de base de datos ORA no está disponible en esta plataforma"},
        {"Foo", "Controlador de base de datos desconocido 'Foo'"},
        {"", "La conexión 'X' no tiene controlador de base de datos"},
    };
    for (const auto &c : cases) {
        Connection connection;
        connection.setObjectName("X");
        connection.setDriverName(c.name);
        // The connection string is filled in so that the driver is the one thing left to complain
        // about.
        connection.setConnectionString("whatever");
        try {
            connection.open();
            ADD_FAILURE() << c.name << " opened";
        } catch (const rtl::DatabaseError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_FALSE(connection.isConnected());
    }
}

TEST(ConnectionPg, ConnectionStringValuesMayBeQuotedAndExtraKeywordsReachTheServer)
{
    PgCluster &cluster = PgCluster::instance();
    cluster.createDatabase("conn_quoted");
    Connection connection;
    connection.setDriverName("PG");
    // Covers the three liberties of the format: quoted values, spaces around the equals sign, and
    // quotes escaped by a backslash inside a quoted value. The server must report the name as
    // export 'run' 1, without the backslashes.
    connection.setConnectionString(
        QStringLiteral("host='%1' port=%2 dbname = 'conn_quoted' user=%3 "
                       "application_name='export \\'run\\' 1'")
            .arg(cluster.host())
            .arg(cluster.port())
            .arg(cluster.user()));
    connection.open();
    EXPECT_EQ(scalar(connection, "SELECT current_setting('application_name')").toString(),
              "export 'run' 1");
    EXPECT_EQ(scalar(connection, "SELECT current_database()").toString(), "conn_quoted");
}

TEST(ConnectionPg, MalformedOrUnreachableConnectionsRaise)
{
    // The first three strings are malformed: a port that is no number, a quote left open, a word
    // without a value. The last is well formed and reaches the running cluster, but names a
    // database that is not there.
    const QString cases[] = {
        "host=127.0.0.1 port=notaport",
        "host=127.0.0.1 dbname='unterminated",
        "host=127.0.0.1 justaword",
        QStringLiteral("host=127.0.0.1 port=%1 dbname=does_not_exist user=lurien_test")
            .arg(PgCluster::instance().port()),
    };
    for (const QString &text : cases) {
        Connection connection;
        connection.setDriverName("PG");
        connection.setConnectionString(text);
        EXPECT_THROW(connection.open(), rtl::DatabaseError) << text.toStdString();
        EXPECT_FALSE(connection.isConnected());
    }
}

TEST(ConnectionPg, AMalformedStringIsReportedWithoutRepeatingItsWords)
{
    Connection connection;
    connection.setDriverName("PG");
    connection.setConnectionString("host=127.0.0.1 user=lurien password s3cr3t");
    try {
        connection.open();
        ADD_FAILURE() << "opened";
    } catch (const rtl::DatabaseError &e) {
        EXPECT_EQ(e.message().toStdString(),
                  "Invalid PostgreSQL connection string: a keyword without \"=\" at position 28");
    }
}

class ConnectionTest : public ::testing::TestWithParam<Engine>
{
protected:
    // Runs before each case, so the connection is already open when a test body begins.
    void SetUp() override
    {
        connection = dbtest::newDatabase(GetParam());
        connection->open();
        dbtest::run(*connection, {"CREATE TABLE t (id INTEGER, name VARCHAR(20), txt TEXT)"});
    }

    std::unique_ptr<Connection> connection;
};

TEST_P(ConnectionTest, ExecSqlBindsNamedParametersEachTimeTheyAppear)
{
    db::Params params;
    params.createParam(db::FieldType::Integer, "PIN_ID").setAsInteger(7);
    // The value holds a quote and something that looks like a parameter. Both must be stored as
    // they are, which works only if values are bound and not pasted into the statement.
    params.createParam(db::FieldType::String, "PST_NAME").setAsString("it's :NOT a param");
    // Inside a quoted SQL text :PIN_ID is no parameter and must be left alone.
    EXPECT_EQ(connection->execSql("INSERT INTO t (id, name, txt) VALUES (:PIN_ID, :PST_NAME, "
                                  "':PIN_ID stays text')",
                                  params),
              1);
    EXPECT_EQ(scalar(*connection, "SELECT name FROM t WHERE id = 7").toString(),
              "it's :NOT a param");
    EXPECT_EQ(scalar(*connection, "SELECT txt FROM t WHERE id = 7").toString(),
              ":PIN_ID stays text");
    EXPECT_EQ(connection->execSql("INSERT INTO t (id, name) VALUES (14, 'x')"), 1);
    // One parameter appears twice, in different case. With the value 7 the conditions are id = 7
    // and id = 2 * 7 = 14, so both rows change; a second occurrence left unbound would miss row
    // 14.
    EXPECT_EQ(connection->execSql(
                  "UPDATE t SET txt = 'twice' WHERE id = :pin_id OR id = 2 * :PIN_ID", params),
              2);
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM t WHERE txt = 'twice'").toInt(), 2);
}

TEST_P(ConnectionTest, MissingParameterAndDatabaseFailuresRaiseWithTheirMessages)
{
    try {
        // No parameters are passed, so the statement fails for want of a value and the message
        // names the parameter without its colon.
        connection->execSql("INSERT INTO t (id) VALUES (:PIN_ID)");
        ADD_FAILURE() << "no error";
    } catch (const rtl::DatabaseError &e) {
        EXPECT_EQ(e.message(), "No se encontró el parámetro 'PIN_ID'");
    }
    try {
        connection->execSql("SELECT * FROM no_such_table");
        ADD_FAILURE() << "no error";
    } catch (const rtl::DatabaseError &e) {
        // The engines word this error differently, so only the table name is looked for.
        EXPECT_TRUE(e.message().contains("no_such_table")) << e.what();
    }
}

TEST_P(ConnectionTest, TransactionsCommitOrRollBack)
{
    connection->startTransaction();
    EXPECT_TRUE(connection->inTransaction());
    // Transactions do not nest. The refused second start leaves the first one open, as the insert
    // and rollback after it show.
    EXPECT_THROW(connection->startTransaction(), rtl::DatabaseError);
    connection->execSql("INSERT INTO t (id) VALUES (1)");
    connection->rollback();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM t").toInt(), 0);

    connection->startTransaction();
    connection->execSql("INSERT INTO t (id) VALUES (2)");
    connection->commit();
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM t").toInt(), 1);
    // After a commit no transaction is left, so a further commit or rollback is an error, not a
    // silent no-op.
    EXPECT_THROW(connection->commit(), rtl::DatabaseError);
    EXPECT_THROW(connection->rollback(), rtl::DatabaseError);

    // Closing with a transaction open throws its changes away.
    connection->startTransaction();
    connection->execSql("INSERT INTO t (id) VALUES (3)");
    connection->close();
    connection->open();
    EXPECT_FALSE(connection->inTransaction());
    // The one row left is the committed 2; row 3 went with the closed connection.
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM t").toInt(), 1);
}

TEST_P(ConnectionTest, AfterConnectRunsOnEveryOpenAndItsFailureLeavesTheConnectionClosed)
{
    connection->close();
    int calls = 0;
    // The handler runs once the connection is usable, so it can execute statements on the
    // connection it is given.
    connection->afterConnect = [&](Connection &c) {
        ++calls;
        EXPECT_TRUE(c.isConnected());
        c.execSql("INSERT INTO t (id) VALUES (9)");
    };
    connection->open();
    connection->open(); // already open: nothing happens
    connection->setConnected(false);
    connection->setConnected(true);
    // One call comes from the first open() and one from setConnected(true). The second open() adds
    // none, and the open in SetUp came before the handler was set.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM t WHERE id = 9").toInt(), 2);

    connection->close();
    // A handler that fails makes open() itself fail, and the connection must not be left half
    // ready.
    connection->afterConnect = [](Connection &c) { c.execSql("SELECT * FROM no_such_table"); };
    EXPECT_THROW(connection->open(), rtl::DatabaseError);
    EXPECT_FALSE(connection->isConnected());
}

TEST_P(ConnectionTest, UseFromAnotherThreadRaisesInsteadOfTouchingTheDriver)
{
    QString message;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // The error has to be caught inside the thread, since an exception leaving it would end
        // the program.
        try {
            connection->execSql("INSERT INTO t (id) VALUES (1)");
        } catch (const rtl::DatabaseError &e) {
            message = e.message();
        }
    }));
    thread->start();
    // Waiting for the end of the thread makes it right to read `message` here without a lock.
    thread->wait();
    EXPECT_TRUE(message.contains("pertenece al hilo que la abrió")) << message.toStdString();
    // The owning thread can still use the connection, and the refused insert left no row.
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM t").toInt(), 0);
}

TEST_P(ConnectionTest, LogAppendStatementJoinsTextWithCarriageReturnAndLineFeed)
{
    // The shared library's append statement for engines other than MSSQL.
    connection->execSql("INSERT INTO t (id, txt) VALUES (1, 'first')");
    db::Params params;
    params.createParam(db::FieldType::Memo, "PST_TXT_ERRO").setAsString("second");
    connection->execSql(" UPDATE t SET  TXT = TXT || CHR(13)||CHR(10) || :PST_TXT_ERRO "
                        " WHERE id = 1",
                        params);
    EXPECT_EQ(scalar(*connection, "SELECT txt FROM t").toString(), "first\r\nsecond");
}

// Gives each TEST_P above one run per engine.
INSTANTIATE_TEST_SUITE_P(Engines, ConnectionTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testsupport::engineName);

TEST(ConnectionSqlite, DatesAreStoredAsIsoTextThatSqliteComparesCorrectly)
{
    auto connection = dbtest::newDatabase(Engine::Sqlite);
    connection->open();
    dbtest::run(*connection, {"CREATE TABLE d (fec DATE, hora TIMESTAMP)"});
    db::Params params;
    params.createParam(db::FieldType::Date, "PDT_FEC")
        .setAsDate(rtl::DateTime::encodeDate(2024, 1, 31));
    params.createParam(db::FieldType::DateTime, "PDT_HORA")
        .setAsDateTime(rtl::DateTime::encodeDateTime(2024, 1, 31, 13, 45, 10, 250));
    connection->execSql("INSERT INTO d VALUES (:PDT_FEC, :PDT_HORA)", params);
    // SQLite has no date type of its own, so the test checks that the column holds text and in
    // which form.
    EXPECT_EQ(scalar(*connection, "SELECT typeof(fec) || ' ' || fec FROM d").toString(),
              "text 2024-01-31");
    EXPECT_EQ(scalar(*connection, "SELECT hora FROM d").toString(), "2024-01-31 13:45:10.250");
    // Text in this form sorts as the dates do: "2024-01-31" comes before "2024-02-01" at the
    // month. The time with ".250" comes after the one without it, because a longer text follows
    // its own beginning.
    EXPECT_EQ(scalar(*connection, "SELECT COUNT(*) FROM d WHERE fec < '2024-02-01' "
                                  "AND hora > '2024-01-31 13:45:10'")
                  .toInt(),
              1);
}

TEST(ConnectionSqlite, MemoryDatabasesArePrivateToTheirConnection)
{
    Connection first, second;
    for (Connection *c : {&first, &second}) {
        c->setDriverName("SQLITE");
        c->setConnectionString(":memory:");
        c->open();
    }
    first.execSql("CREATE TABLE only_here (x INTEGER)");
    // Shows that the table does exist in the first database, so the failure in the second can only
    // come from their being separate.
    EXPECT_NO_THROW(first.execSql("INSERT INTO only_here VALUES (1)"));
    EXPECT_THROW(second.execSql("INSERT INTO only_here VALUES (1)"), rtl::DatabaseError);
}
