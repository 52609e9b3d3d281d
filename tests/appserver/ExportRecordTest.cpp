// RegistrarExportacion on both engines: the record of an export run is kept
// with the session's user, on the user's companies only, and client
// statements can neither read nor change the records.
#include "EngineTest.h"
#include "TestDatabases.h"

#include "db/DataPacket.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace testserver;
using rtl::Variant;

namespace
{

// Text in the form of a SHA-256, 64 hexadecimal digits, so that a refused request carrying it is
// refused for another reason.
const QString kHash =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// Each test builds a positional request, sends it through a logged-in session with record, and
// then checks the table with ownerRows. That last step opens the database directly, so what the
// server hides from clients cannot hide a wrong row from the test.
class ExportRecordTest : public EngineTest
{
protected:
    // The request of a run on `company` with the file's SHA-256 `hash`.
    static Variant request(int company, const QString &hash, const QString &debit = "10.5")
    {
        // Fourteen elements whose order is the contract. Counts travel as integers and amounts as
        // decimal text. The default debit equals the credit of 10.5, next to a last amount of 0.
        return Variant::arrayOf({Variant(qint16(company)), "2001-09-01", "2001-09-02T10:00:00.000Z",
                                 "2001-09-02T10:00:01.250Z", "/srv/export.csv", hash,
                                 Variant(qint64(1234)), Variant(4), Variant(5), Variant(1),
                                 Variant(0), debit, "10.5", "0"});
    }
    // The status and error text of the call.
    static std::pair<int, QString> record(wire::RemoteConnection &session, const Variant &req)
    {
        Variant error = QString();
        QList<Variant> args{req, error};
        const int status = session.call("RegistrarExportacion", args).toInt();
        // The error text is read back from the second element of the argument list after the call,
        // which is why the list is a named variable.
        return {status, rtl::varToStr(args.at(1))};
    }
    // What the database's owner reads, outside the server.
    QStringList ownerRows(const QString &sql)
    {
        QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
        QStringList rows;
        {
            // The inner block destroys the query before the connection is closed, since Qt
            // connections must not be removed while a query still uses them.
            QSqlQuery query(db);
            // A failed query also returns an empty list, which the isEmpty checks would accept;
            // this expectation makes the test fail in that case.
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
            while (query.next()) {
                QStringList columns;
                for (int i = 0; i < query.record().count(); ++i)
                    columns << query.value(i).toString().trimmed();
                // A row becomes one string such as DEMOD|ZOrvalt|1|4, trimmed so that column
                // padding does not matter when comparing.
                rows << columns.join(u'|');
            }
        }
        testdb::close(db);
        return rows;
    }
};

TEST_P(ExportRecordTest, TheSessionsRunIsRecordedAndNothingElse)
{
    // DEMOD has company 1 only.
    auto session = loggedIn(server(), "DEMOD", 1);
    // A debit of this run alone, whatever runs came before on the server.
    const QString debit = QStringLiteral("%1.25").arg(QDateTime::currentMSecsSinceEpoch());
    ASSERT_EQ(record(*session, request(1, kHash, debit)).first, 1);
    // The list has one element, so exactly one row may carry this debit. The request contains
    // neither DEMOD nor ZOrvalt, so both must come from the session.
    EXPECT_EQ(ownerRows("SELECT COD_USUA, COD_PROG, COD_EMPR, NUM_LINE, NUM_FILA, NUM_FALL, "
                        "TAM_ARCH, HAS_ARCH, NOM_ARCH, TOT_CRED FROM SV_EXPOR WHERE TOT_DEBI = '" +
                        debit + "'"),
              QStringList{"DEMOD|ZOrvalt|1|4|5|1|1234|" + kHash + "|/srv/export.csv|10.5"});

    struct Case {
        const char *what;
        Variant request;
    };
    // The first three cases each spoil one element of a valid request. Their debits, 99.1 and 1e5,
    // also serve as marks for finding a row that was stored despite the refusal.
    QList<Case> refused{
        {"a company of another user", request(2, kHash, "99.1")},
        {"no SHA-256", request(1, "not a hash", "99.1")},
        {"an amount that is no decimal", request(1, kHash, "1e5")},
        {"too few elements", Variant::arrayOf({Variant(qint16(1))})},
    };
    for (const Case &c : refused) {
        const auto [status, error] = record(*session, c.request);
        EXPECT_EQ(status, 0) << c.what;
        // A refusal is a normal answer with status 0 and a prefixed text; an exception from the
        // call would fail the test.
        EXPECT_TRUE(error.startsWith("RegistrarExportacion: ")) << c.what << error.toStdString();
    }
    EXPECT_TRUE(
        ownerRows("SELECT RMT_EXPO FROM SV_EXPOR WHERE TOT_DEBI IN ('99.1', '1e5')").isEmpty());
}

TEST_P(ExportRecordTest, ClientStatementsReachNoRecord)
{
    auto session = loggedIn(server(), "DEMOA", 1);
    // Without at least one record, reading no rows below would prove nothing.
    ASSERT_EQ(record(*session, request(1, kHash)).first, 1);
    const int before = ownerRows("SELECT RMT_EXPO FROM SV_EXPOR").size();
    ASSERT_GT(before, 0);

    for (const char *sql : {"SELECT * FROM SV_EXPOR", "SELECT COUNT(*) FROM sv_expor"}) {
        bool refused = false;
        try {
            const db::DataPacket rows = session->getRecords({"DtsPTemporal", sql, {}});
            // No rows counts as hidden. COUNT(*) yields one row even on an empty table, so the
            // second statement passes only if it is refused outright.
            refused = rows.rowCount() == 0;
        } catch (const rtl::DatabaseError &) {
            refused = true;
        }
        EXPECT_TRUE(refused) << sql;
    }
    for (const char *sql :
         {"DELETE FROM SV_EXPOR", "UPDATE SV_EXPOR SET HAS_ARCH = 'x'",
          "INSERT INTO SV_EXPOR (RMT_SESI, COD_USUA, COD_PROG, COD_EMPR, FEC_PROC, FEC_INIC, "
          "FEC_FINA, FEC_REGI, NOM_ARCH, TAM_ARCH, HAS_ARCH, NUM_LINE, NUM_FILA, NUM_FALL, "
          "NUM_SNAT, TOT_DEBI, TOT_CRED, VAL_DIFE) VALUES (1, 'X', 'X', 1, '2001-01-01', "
          "'2001-01-01', '2001-01-01', '2001-01-01', 'x', 0, 'x', 0, 0, 0, 0, '0', '0', '0')"}) {
        Variant req = Variant::arrayOf({sql});
        Variant reply, error = QString();
        const Variant status = session->call("EjecutarSQL", {req, reply, error});
        // The number of affected rows is looked at only when status 1 says that the statement ran.
        EXPECT_TRUE(status.toInt() != 1 || reply.toInt() == 0) << sql;
    }
    // The unchanged total shows a lone delete or insert; the search for the hash x also finds the
    // update, which leaves the total as it was.
    EXPECT_EQ(ownerRows("SELECT RMT_EXPO FROM SV_EXPOR").size(), before);
    EXPECT_TRUE(ownerRows("SELECT RMT_EXPO FROM SV_EXPOR WHERE HAS_ARCH = 'x'").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportRecordTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testdb::dialectName);

} // namespace
