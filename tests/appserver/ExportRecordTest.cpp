// RegistrarExportacion on both engines: the record of an export run is kept
// with the session's user, on the user's companies only, when its figures
// agree and the user may run the program, a bounded number a minute; client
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

const QString kHash =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
// The request's element that says how the run ended.
constexpr int runState = 14;

class ExportRecordTest : public EngineTest
{
protected:
    // The request of a complete run on `company` with the file's SHA-256
    // `hash`, whose debit and credit are both `amount`.
    static Variant request(int company, const QString &hash, const QString &amount = "10.5")
    {
        return Variant::arrayOf({Variant(qint16(company)), "2001-09-01", "2001-09-02T10:00:00.000Z",
                                 "2001-09-02T10:00:01.250Z", "/srv/export.csv", hash,
                                 Variant(qint64(1234)), Variant(4), Variant(5), Variant(1),
                                 Variant(0), amount, amount, "0", "C"});
    }
    // The same request with element `position` set to `value`.
    static Variant with(Variant req, int position, const Variant &value)
    {
        req[position] = value;
        return req;
    }
    // The status and error text of the call.
    static std::pair<int, QString> record(wire::RemoteConnection &session, const Variant &req)
    {
        Variant error = QString();
        QList<Variant> args{req, error};
        const int status = session.call("RegistrarExportacion", args).toInt();
        return {status, rtl::varToStr(args.at(1))};
    }
    // What the database's owner reads, outside the server.
    QStringList ownerRows(const QString &sql) { return ownerRows(server(), sql); }
    QStringList ownerRows(const ServerProcess &of, const QString &sql)
    {
        QSqlDatabase db = testdb::openExisting(GetParam(), of.databaseUrl());
        QStringList rows;
        {
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
            while (query.next()) {
                QStringList columns;
                for (int i = 0; i < query.record().count(); ++i)
                    columns << query.value(i).toString().trimmed();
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
    EXPECT_EQ(
        ownerRows("SELECT COD_USUA, COD_PROG, COD_EMPR, NUM_LINE, NUM_FILA, NUM_FALL, "
                  "TAM_ARCH, HAS_ARCH, NOM_ARCH, TOT_CRED, EST_CORR FROM SV_EXPOR WHERE "
                  "TOT_DEBI = '" +
                  debit + "'"),
        QStringList{"DEMOD|ZOrvalt|1|4|5|1|1234|" + kHash + "|/srv/export.csv|" + debit + "|C"});
    // A stopped run and one whose file could not take every line are told
    // apart from a complete one.
    for (const auto &[state, digit] : {std::pair{"D", "1"}, std::pair{"A", "2"}}) {
        const QString ownDebit = debit + digit;
        ASSERT_EQ(record(*session, with(request(1, kHash, ownDebit), runState, state)).first, 1)
            << state;
        EXPECT_EQ(ownerRows("SELECT EST_CORR FROM SV_EXPOR WHERE TOT_DEBI = '" + ownDebit + "'"),
                  QStringList{state});
    }

    struct Case {
        const char *what;
        Variant request;
    };
    QList<Case> refused{
        {"a company of another user", request(2, kHash, "99.1")},
        {"no SHA-256", request(1, "not a hash", "99.1")},
        {"an amount that is no decimal", request(1, kHash, "1e5")},
        {"too few elements", Variant::arrayOf({Variant(qint16(1))})},
        {"an unknown run state", with(request(1, kHash, "99.1"), runState, "X")},
        {"no run state", with(request(1, kHash, "99.1"), runState, "")},
    };
    for (const Case &c : refused) {
        const auto [status, error] = record(*session, c.request);
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_TRUE(error.startsWith("RegistrarExportacion: ")) << c.what << error.toStdString();
    }
    EXPECT_TRUE(
        ownerRows("SELECT RMT_EXPO FROM SV_EXPOR WHERE TOT_DEBI IN ('99.1', '1e5')").isEmpty());
}

// Figures that cannot all be true of one run: each refused with its reason,
// none kept. Figures that agree, however large, are kept.
TEST_P(ExportRecordTest, FiguresThatContradictEachOtherAreRefused)
{
    auto session = loggedIn(server(), "DEMOD", 1);
    const QString mark = QStringLiteral("%1").arg(QDateTime::currentMSecsSinceEpoch());
    const QString file = "/srv/" + mark + ".csv";
    const Variant base = with(request(1, kHash, mark), 4, file);
    enum { Start = 2, End = 3, Name = 4, Lines = 7, Rows = 8, Failed = 9, NoNature = 10 };
    enum { Debit = 11, Credit = 12, Difference = 13 };
    const struct {
        const char *what;
        Variant request;
        const char *reason;
    } refused[] = {
        {"an end before the start", with(base, End, "2001-09-02T09:59:59.000Z"), "anterior"},
        {"a run in the year 9999",
         with(with(base, Start, "9999-01-01T00:00:00.000Z"), End, "9999-01-01T00:00:01.000Z"),
         "futuro"},
        {"a process date in the year 9999", with(base, 1, "9999-12-31"), "futuro"},
        {"more lines than rows read", with(base, Lines, Variant(1000000000)), "filas leídas"},
        {"lines and failures beyond the rows", with(base, Failed, Variant(2)), "filas leídas"},
        {"more rows without nature than lines", with(base, NoNature, Variant(5)), "sin naturaleza"},
        {"a difference that is not debit minus credit",
         with(with(base, Debit, "1000000"), Credit, "1"), "diferencia"},
        {"a difference of the wrong sign", with(with(base, Credit, mark + ".5"), Difference, "0.5"),
         "diferencia"},
        {"CR LF in the file name", with(base, Name, file + "\r\nforjada"), "control"},
        {"a tab in the file name", with(base, Name, file + "\t"), "control"},
    };
    for (const auto &c : refused) {
        const auto [status, error] = record(*session, c.request);
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << error.toStdString();
    }
    EXPECT_TRUE(
        ownerRows("SELECT RMT_EXPO FROM SV_EXPOR WHERE NOM_ARCH LIKE '%" + mark + "%'").isEmpty());

    // Agreeing figures at the bounds: equal start and end, every row a line,
    // a 39-digit debit against a negative credit.
    const QString big = QString(39, u'9') + ".25";
    const Variant agreeing =
        with(with(with(with(with(base, End, "2001-09-02T10:00:00.000Z"), Lines, Variant(5)), Failed,
                       Variant(0)),
                  Credit, "-0.75"),
             Difference, "1" + QString(39, u'0') + ".00");
    EXPECT_EQ(record(*session, with(agreeing, Debit, big)).first, 1);
    EXPECT_EQ(ownerRows("SELECT VAL_DIFE FROM SV_EXPOR WHERE TOT_DEBI = '" + big + "'").size(), 1);
}

// Only a user whose rights let him run the program records runs, and a
// session records a bounded number a minute.
TEST_P(ExportRecordTest, RecordsComeFromUsersWhoMayRunAndAreBoundedPerSession)
{
    ASSERT_EQ(server()
                  .run({"user", "add", "SOLOLEE", "--name", "Solo consulta", "--company", "1",
                        "--type", "C", "--rights", "SN", "--password-stdin"},
                       "clave-lectura\n")
                  .exitCode,
              0);
    auto reader = loggedIn(server(), "SOLOLEE", 1, "clave-lectura");
    const auto [status, error] = record(*reader, request(1, kHash, "77.7"));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(error.contains("derechos")) << error.toStdString();
    EXPECT_TRUE(ownerRows("SELECT RMT_EXPO FROM SV_EXPOR WHERE TOT_DEBI = '77.7'").isEmpty());

    auto session = loggedIn(server(), "DEMOD", 1);
    const QString mark = QStringLiteral("%1.5").arg(QDateTime::currentMSecsSinceEpoch());
    int recorded = 0;
    QString last;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const auto [done, text] = record(*session, request(1, kHash, mark));
        recorded += done;
        last = text;
    }
    EXPECT_EQ(recorded, 20);
    EXPECT_TRUE(last.contains("demasiados")) << last.toStdString();
    EXPECT_EQ(ownerRows("SELECT RMT_EXPO FROM SV_EXPOR WHERE TOT_DEBI = '" + mark + "'").size(),
              20);
    // Another session of the same user is not held up by this one.
    auto other = loggedIn(server(), "DEMOD", 1);
    EXPECT_EQ(record(*other, request(1, kHash, mark)).first, 1);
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

// A database made before runs were recorded with how they ended gets the
// column when a server starts on it; the runs recorded then keep it.
TEST_P(ExportRecordTest, AServerStartedOnAnOlderDatabaseAddsTheRunState)
{
    ServerProcess older(GetParam(), GetParam() == suitedb::Dialect::Sqlite
                                        ? QStringLiteral("export_record_older_sqlite")
                                        : QStringLiteral("export_record_older_pg"));
    ownerRows(older, "ALTER TABLE SV_EXPOR DROP COLUMN EST_CORR");
    older.start();
    EXPECT_TRUE(older.log().contains("columna SV_EXPOR.EST_CORR añadida al esquema"))
        << older.log().toStdString();
    auto session = loggedIn(older, "DEMOD", 1);
    ASSERT_EQ(record(*session, with(request(1, kHash, "7.5"), runState, "D")).first, 1);
    EXPECT_EQ(ownerRows(older, "SELECT EST_CORR FROM SV_EXPOR WHERE TOT_DEBI = '7.5'"),
              QStringList{"D"});
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportRecordTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
