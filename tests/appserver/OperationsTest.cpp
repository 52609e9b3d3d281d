// The late-bound operations after the login, against the real server
// process, on both engines.
#include "EngineTest.h"
#include "TestDatabases.h"

#include "rtl/DateTime.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <cmath>

using namespace testserver;
using rtl::Variant;

namespace
{

// Calls operations by name on the logged-in connection m_session and checks how values, statuses
// and errors come back. Requests and replies travel as Variant arrays; for EjecutarSQL element 0
// is the statement, and for Generic it is the function's name going in and the error text coming
// out. The status is not read alike everywhere: EjecutarSQL answers 0 when it refuses, while for
// AsignaEmpresa, DiviPol and Generic 0 is success and 1 a refusal. An unknown operation or a wrong
// number of arguments throws rtl::DatabaseError instead.
class OperationsTest : public LoggedInTest
{
protected:
    // EjecutarSQL with the statement and its values; the status and error text.
    std::pair<int, QString> execute(const QString &statement, const QList<Variant> &values)
    {
        // The bounds are 0 and the number of values, one element more than there are values: with
        // 8 values the statement is at 0 and they are at 1 to 8.
        Variant request = Variant::array(0, int(values.size()));
        request[0] = statement;
        for (int i = 0; i < values.size(); ++i)
            request[i + 1] = values.at(i);
        Variant reply, error = QString();
        // The call writes its results back into the variables passed to it, so error holds the
        // server's text afterwards, or stays empty.
        const int status = m_session->call("EjecutarSQL", {request, reply, error}).toInt();
        return {status, error.toString()};
    }
};

TEST_P(OperationsTest, EveryVariantTypeCrossesTheServerAsItself)
{
    // Several values are chosen to break if a narrower type carried them on the way. 200, 60000
    // and 4000000000 do not fit the signed type of their width, -9007199254740993 is one past what
    // a double holds exactly, and 18446744073709551615 is the largest unsigned 64-bit number. The
    // last entry nests an array in an array.
    const QList<Variant> values{
        Variant(),
        Variant::null(),
        Variant(qint8(-7)),
        Variant(quint8(200)),
        Variant(qint16(-300)),
        Variant(quint16(60000)),
        Variant(-70000),
        Variant(4000000000u),
        Variant(qint64(-9007199254740993LL)),
        Variant(quint64(18446744073709551615ULL)),
        Variant(1.5f),
        Variant(0.1),
        Variant(rtl::Currency{123456789}),
        Variant(rtl::DateTime(45351.25)),
        Variant(QStringLiteral("Nómina ñ \"€\"")),
        Variant(true),
        Variant::arrayOf({Variant(qint16(1)), Variant::arrayOf({QStringLiteral("x")})}),
    };
    Variant request = Variant::array(0, int(values.size()));
    request[0] = QStringLiteral("Eco");
    for (int i = 0; i < values.size(); ++i)
        request[i + 1] = values.at(i);
    Variant reply;
    ASSERT_EQ(m_session->call("Generic", {request, reply}).toInt(), 0);
    // One element more than was sent as values: the reply also begins with its error text.
    ASSERT_EQ(reply.arrayCount(), values.size() + 1);
    EXPECT_EQ(reply.at(0).toString(), "");
    for (int i = 0; i < values.size(); ++i) {
        const Variant &back = reply.at(i + 1);
        // Compared before the value, because a number that came back in another type could still
        // be equal.
        EXPECT_EQ(back.type(), values.at(i).type()) << i;
        // For a null the type alone is checked.
        if (!values.at(i).isNull()) {
            EXPECT_TRUE(back == values.at(i)) << i;
        }
    }
}

TEST_P(OperationsTest, AsignaEmpresaAcceptsOnlyTheUsersCompanies)
{
    // Companies 2 and 1 are accepted, 3 and -1 refused. The refusal is a status of 1 and no
    // exception, and the session goes on working after it.
    for (const auto &[company, expected] : {std::pair{2, 0}, {1, 0}, {3, 1}, {-1, 1}}) {
        Variant arg = Variant::arrayOf({company});
        EXPECT_EQ(m_session->call("AsignaEmpresa", {arg}).toInt(), expected) << company;
    }
    // Company 2 was accepted above and is refused here: the check goes by the user of each
    // session.
    auto digitizer = loggedIn(server(), "DEMOD");
    Variant other = Variant::arrayOf({2});
    EXPECT_EQ(digitizer->call("AsignaEmpresa", {other}).toInt(), 1);
}

TEST_P(OperationsTest, ActualizarSalidasRecordsTheExitAndTheServerTellsItsDate)
{
    Variant program = QStringLiteral("ZOrvalt");
    EXPECT_EQ(m_session->call("ActualizarSalidas", {program}).toInt(), 0);

    const Variant date = m_session->call("BuscarFechaServidor");
    EXPECT_EQ(date.type(), rtl::VarType::Date);
    // A DateTime counts days, so 1.0 / 24 is one hour. The answer must carry the time of day: a
    // bare date would be further off than that for most of the day.
    EXPECT_LT(std::abs(double(date.toDateTime()) - double(rtl::DateTime::now())), 1.0 / 24);

    // The call returns only a status, so the exit is looked up in the table over a separate
    // connection.
    QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM SV_SPROG WHERE FEC_SALI IS NOT NULL"));
    ASSERT_TRUE(query.next());
    // At least one and not exactly one, as the table may hold the exits of other sessions.
    EXPECT_GE(query.value(0).toInt(), 1);
    // Releases the statement before its connection is closed.
    query.finish();
    testdb::close(db);
}

// The insert names ten columns and gets eight values: 'A' and 0 stand in the statement itself, and
// the values go to the placeholders in the order these are written.
TEST_P(OperationsTest, EjecutarSqlBindsTheValuesInOrder)
{
    // The log clean-up of the process library, as it calls the server.
    ASSERT_EQ(execute("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, "
                      "COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) VALUES (:PST_ACT_USUA, "
                      ":PDT_ACT_HORA, 'A', :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, "
                      ":PST_COD_PROG, :PDT_FEC_PROC, 0, :PST_TXT_ERRO)",
                      {QStringLiteral("DEMOC"), rtl::DateTime::now(), qint16(1), 9901,
                       QStringLiteral("democ "), QStringLiteral("zorvalt"),
                       rtl::DateTime::encodeDate(2024, 3, 1), QStringLiteral("un error")}),
              std::pair(1, QString()));
    // The row was stored with "democ " and "zorvalt" and is looked for with "DEMOC" and "ZORVALT":
    // trimming and upper case on both sides make them equal.
    const auto deleted =
        execute(" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
                ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    "
                "AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
                {qint16(1), 9901, QStringLiteral("DEMOC"), QStringLiteral("ZORVALT")});
    EXPECT_EQ(deleted, std::pair(1, QString()));
}

TEST_P(OperationsTest, EjecutarSqlRefusesWithTheReasonInTheErrorText)
{
    // The first four are turned down for the statement or its values: two statements in one, no
    // data statement, a table of the server's own, a placeholder without a value. The last is an
    // allowed insert that the database rejects for the NULL name, and its error must arrive the
    // same way.
    const struct {
        const char *statement;
        QList<Variant> values;
        const char *messagePart;
    } cases[] = {
        {"DELETE FROM GN_DLOGE WHERE RMT_LOGP = :A; DELETE FROM GN_EMPRE", {1}, "una sentencia"},
        {"DROP TABLE GN_EMPRE", {}, "sentencias de datos"},
        {"DELETE FROM SV_CREDE", {}, "tablas del servidor"},
        {"DELETE FROM GN_DLOGE WHERE RMT_LOGP = :A", {}, "1 parámetros y la solicitud trae 0"},
        {"INSERT INTO GN_PAISE (COD_PAIS, NOM_PAIS) VALUES (:A, NULL)", {77}, "NULL"},
    };
    for (const auto &c : cases) {
        const auto [status, error] = execute(c.statement, c.values);
        EXPECT_EQ(status, 0) << c.statement;
        // Case is ignored because the text for the NULL comes from the engine, and the two engines
        // do not write it alike.
        EXPECT_TRUE(error.contains(c.messagePart, Qt::CaseInsensitive))
            << c.statement << ": " << error.toStdString();
    }
}

TEST_P(OperationsTest, DiviPolNamesEachLevel)
{
    // Codes go from the country downwards, and each is looked up under those before it: 1 at the
    // third level is BOGOTÁ under 11 but MEDELLÍN under 5. A code of 0 or null gives an empty
    // name. An unknown code gives NO EXISTE, and so does a code below an unknown or null one, as 1
    // under 99 and 5 under null.
    const struct {
        QList<Variant> codes;
        QStringList names;
    } cases[] = {
        {{1, 11, 1, 2}, {"COLOMBIA", "BOGOTÁ D.C.", "BOGOTÁ", "CHAPINERO"}},
        {{1, 5, 1, 0}, {"COLOMBIA", "ANTIOQUIA", "MEDELLÍN", ""}},
        {{1, 99, 1}, {"COLOMBIA", "NO EXISTE", "NO EXISTE"}},
        {{Variant::null(), 5}, {"", "NO EXISTE"}},
        {{2}, {"ECUADOR"}},
    };
    for (const auto &c : cases) {
        // No element is set apart here: the codes start at 0, so four codes take the bounds 0 to
        // 3.
        Variant request = Variant::array(0, int(c.codes.size()) - 1);
        for (int i = 0; i < c.codes.size(); ++i)
            request[i] = c.codes.at(i);
        // The bounds 0 and -1 make an array without elements; the server's answer sets the real
        // size.
        Variant reply = Variant::array(0, -1), error = QString();
        ASSERT_EQ(m_session->call("DiviPol", {request, reply, error}).toInt(), 0)
            << error.toString().toStdString();
        QStringList names;
        for (int i = reply.arrayLow(); i <= reply.arrayHigh(); ++i)
            names << reply.at(i).toString();
        // Comparing whole lists also checks that there is one name for each code sent.
        EXPECT_EQ(names, c.names);
    }
    // Four levels are the most used above; a fifth code must be refused with a reason and not cut
    // off.
    Variant tooMany = Variant::arrayOf({1, 2, 3, 4, 5}), reply, error = QString();
    EXPECT_EQ(m_session->call("DiviPol", {tooMany, reply, error}).toInt(), 1);
    EXPECT_FALSE(error.toString().isEmpty());
}

TEST_P(OperationsTest, GenericRunsNamedFunctionsAndRefusesUnknownOnes)
{
    Variant request = Variant::arrayOf({QStringLiteral("NombreEmpresa"), 2}), reply;
    EXPECT_EQ(m_session->call("Generic", {request, reply}).toInt(), 0);
    // Element 0 is the error text, so a function's result is at 1.
    EXPECT_EQ(reply.at(1).toString(), "LURIEN SERVICIOS LTDA.");

    // Written all in lower case: function names are found without regard to case.
    request = Variant::arrayOf({QStringLiteral("empresasusuario")});
    EXPECT_EQ(m_session->call("Generic", {request, reply}).toInt(), 0);
    EXPECT_EQ(reply.at(1).toString(), "1,2");

    request = Variant::arrayOf({QStringLiteral("FechaServidor")});
    EXPECT_EQ(m_session->call("Generic", {request, reply}).toInt(), 0);
    EXPECT_EQ(reply.at(1).type(), rtl::VarType::Date);

    request = Variant::arrayOf({QStringLiteral("BorrarTodo"), 1});
    EXPECT_EQ(m_session->call("Generic", {request, reply}).toInt(), 1);
    EXPECT_EQ(reply.at(0).toString(), "Función remota desconocida: BorrarTodo");
    // A refused function returns its error text and nothing after it, so element 1 may be read
    // only when the status is 0.
    EXPECT_EQ(reply.arrayCount(), 1);
}

TEST_P(OperationsTest, UnknownOperationsAndWrongArgumentCountsAreRefused)
{
    // Unlike an unknown function inside Generic, which answers status 1, an unknown operation
    // throws.
    try {
        m_session->call("Borrar");
        FAIL();
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(), "Operación desconocida: Borrar");
    }
    Variant one = QStringLiteral("x");
    // EjecutarSQL takes three arguments, as execute passes them; with only one the call must throw
    // and not fill in the others.
    EXPECT_THROW(m_session->call("EjecutarSQL", {one}), rtl::DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Engines, OperationsTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
