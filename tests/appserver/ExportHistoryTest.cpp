// ConsultarExportaciones on both engines: a session reads the run records of
// its own companies only, each record saying which earlier exported run of
// the same date it repeats, and a file's SHA-256 finds the runs that wrote it.
#include "EngineTest.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRandomGenerator>

using namespace testserver;
using rtl::Variant;

namespace
{

// Columns of a row of the reply.
enum Column { Number = 0, User = 2, Company = 4, Date = 5, State = 8, Hash = 11, Repeats = 19 };

// A SHA-256 of this test's own, so that runs of other tests never match.
QString ownHash(int digit)
{
    return QString::number(QDateTime::currentMSecsSinceEpoch(), 16)
        .rightJustified(63, u'0')
        .prepend(QString::number(digit));
}

class ExportHistoryTest : public EngineTest
{
protected:
    // A date no other test records: a day of the years 1950 to 1999.
    static QDate ownDate()
    {
        return QDate(1950, 1, 1).addDays(QRandomGenerator::global()->bounded(18000));
    }
    static void record(wire::RemoteConnection &session, int company, const QDate &date,
                       const QString &state, const QString &hash)
    {
        const Variant request = Variant::arrayOf(
            {Variant(qint16(company)), date.toString(Qt::ISODate), "2001-09-02T10:00:00.000Z",
             "2001-09-02T10:00:01.250Z", "/srv/export.csv", hash, Variant(qint64(99)), Variant(4),
             Variant(4), Variant(0), Variant(0), "10.5", "10.5", "0", state});
        QList<Variant> args{request, QString()};
        ASSERT_EQ(session.call("RegistrarExportacion", args).toInt(), 1)
            << rtl::varToStr(args.at(1)).toStdString();
    }
    // The status, rows and error text of ConsultarExportaciones.
    struct Reply {
        int status = 0;
        QList<Variant> rows;
        QString error;
    };
    static Reply history(wire::RemoteConnection &session, int company, const QDate &from,
                         const QDate &to, const QString &hash = {})
    {
        QList<Variant> args{Variant::arrayOf({Variant(qint16(company)), from.toString(Qt::ISODate),
                                              to.toString(Qt::ISODate), hash}),
                            Variant(), QString()};
        Reply reply;
        reply.status = session.call("ConsultarExportaciones", args).toInt();
        reply.error = rtl::varToStr(args.at(2));
        for (int i = 0; args.at(1).isArray() && i <= args.at(1).arrayHigh(); ++i)
            reply.rows << args.at(1).at(i);
        return reply;
    }
    // "company|date|state|repeats the n-th run listed (1 on) or 0", per row.
    static QStringList shape(const QList<Variant> &rows)
    {
        QList<int> numbers;
        for (const Variant &row : rows)
            numbers << row.at(Number).toInt();
        QStringList lines;
        for (const Variant &row : rows)
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(row.at(Company).toInt())
                         .arg(rtl::varToStr(row.at(Date)), rtl::varToStr(row.at(State)))
                         .arg(numbers.indexOf(row.at(Repeats).toInt()) + 1);
        return lines;
    }
};

TEST_P(ExportHistoryTest, ARunRepeatsTheFirstEarlierRunThatExportedItsDate)
{
    auto session = loggedIn(server(), "DEMOA", 1);
    const QDate date = ownDate();
    const QString day = date.toString(Qt::ISODate);
    // A stopped run and one whose file fell short exported nothing: the
    // first complete run repeats none; every later one repeats it.
    for (const char *state : {"D", "A", "C", "D", "C"})
        record(*session, 1, date, state, ownHash(1));
    record(*session, 1, date.addDays(1), "C", ownHash(1));
    record(*session, 2, date, "C", ownHash(1));

    const Reply reply = history(*session, 1, date, date);
    ASSERT_EQ(reply.status, 1) << reply.error.toStdString();
    EXPECT_EQ(shape(reply.rows),
              (QStringList{"1|" + day + "|D|0", "1|" + day + "|A|0", "1|" + day + "|C|0",
                           "1|" + day + "|D|3", "1|" + day + "|C|3"}));
    EXPECT_EQ(rtl::varToStr(reply.rows.first().at(User)), "DEMOA");
    // Bounds take whole days; company 0 is every company of the session.
    EXPECT_EQ(history(*session, 1, date, date.addDays(1)).rows.size(), 6);
    EXPECT_EQ(history(*session, 0, date, date.addDays(1)).rows.size(), 7);
    EXPECT_EQ(history(*session, 2, date, date).rows.size(), 1);
}

TEST_P(ExportHistoryTest, ASessionReadsTheRunsOfItsOwnCompaniesOnly)
{
    const QDate date = ownDate();
    const QString hash = ownHash(2);
    auto admin = loggedIn(server(), "DEMOA", 1);
    record(*admin, 1, date, "C", hash);
    record(*admin, 2, date, "C", hash);

    // DEMOD has company 1 only: company 2 is refused, every company is 1.
    auto clerk = loggedIn(server(), "DEMOD", 1);
    const Reply refused = history(*clerk, 2, date, date);
    EXPECT_EQ(refused.status, 0);
    EXPECT_TRUE(refused.error.startsWith("ConsultarExportaciones: "))
        << refused.error.toStdString();
    EXPECT_TRUE(refused.rows.isEmpty());
    const Reply every = history(*clerk, 0, date, date);
    ASSERT_EQ(every.status, 1) << every.error.toStdString();
    ASSERT_EQ(every.rows.size(), 1);
    EXPECT_EQ(every.rows.first().at(Company).toInt(), 1);
    // A search by hash alone does not reach past the session's companies.
    EXPECT_EQ(history(*clerk, 0, {}, {}, hash).rows.size(), 1);
}

TEST_P(ExportHistoryTest, AFilesHashFindsTheRunsThatWroteIt)
{
    auto session = loggedIn(server(), "DEMOA", 1);
    const QDate date = ownDate();
    const QString hash = ownHash(3);
    record(*session, 1, date, "A", hash);
    record(*session, 1, date, "C", ownHash(4));
    const Reply found = history(*session, 0, {}, {}, hash);
    ASSERT_EQ(found.status, 1) << found.error.toStdString();
    ASSERT_EQ(found.rows.size(), 1);
    EXPECT_EQ(rtl::varToStr(found.rows.first().at(Hash)), hash);
    EXPECT_EQ(rtl::varToStr(found.rows.first().at(State)), "A");

    struct Case {
        const char *what;
        Variant request;
    };
    const QList<Case> refused{
        {"a hash in capitals", Variant::arrayOf({Variant(qint16(1)), "", "", QString(64, u'A')})},
        {"a date that is none", Variant::arrayOf({Variant(qint16(1)), "2001-02-30", "", ""})},
        {"too few elements", Variant::arrayOf({Variant(qint16(1))})},
    };
    for (const Case &c : refused) {
        QList<Variant> args{c.request, Variant(), QString()};
        EXPECT_EQ(session->call("ConsultarExportaciones", args).toInt(), 0) << c.what;
        EXPECT_FALSE(rtl::varToStr(args.at(2)).isEmpty()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportHistoryTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
