// GET /v1/metrics: what the server counted, for the operator only.
#include "RemoteSession.h"
#include "ServiceClient.h"
#include "TestDatabases.h"

#include "wire/RemoteHostLogin.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

using namespace testserver;
using servicetest::get;

namespace
{

// The value of one sample line ("name{labels} value"); -1 when missing.
double sample(const std::string &text, const QString &series)
{
    // The series is escaped because its braces, quotes and the "+" of "+Inf" mean something in a
    // pattern. MultilineOption lets ^ and $ match at each line of the answer, so a series matches
    // a whole line and not the start of a longer name.
    const QRegularExpression line(
        QStringLiteral("^%1 (\\S+)$").arg(QRegularExpression::escape(series)),
        QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromStdString(text));
    // No count is negative, so -1 cannot be mistaken for one: a missing series fails even where 0
    // is expected.
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

TEST(Metrics, CountWhatTheClientsDid)
{
    ServerProcess server(suitedb::Dialect::Sqlite, "metrics_sqlite");
    server.start();
    // The session stays open until the end of the test, so the metrics read below find one open
    // session.
    auto session = loggedIn(server);
    const db::DataPacket companies =
        session->getRecords({"DtsGnEmpre", "SELECT COD_EMPR FROM GN_EMPRE", {}});
    // A wrong password and an unknown user both count as failed logins. With the good login of
    // loggedIn that makes 3 host/login requests, 2 of them errors.
    EXPECT_THROW(wire::remoteHostLogin(server.computerName(), "DEMOC", "mal"), rtl::DatabaseError);
    EXPECT_THROW(wire::remoteHostLogin(server.computerName(), "NADIE", "mal"), rtl::DatabaseError);

    const auto answer = get(server, "/v1/metrics");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(answer->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string &text = answer->body;
    // The table relies on the exact calls made above; one more login or fetch before the metrics
    // are read changes these numbers.
    const struct {
        const char *series;
        double value;
    } expected[] = {
        {"lurien_requests_total{operation=\"call ProgramLogin\"}", 1},
        {"lurien_request_errors_total{operation=\"call ProgramLogin\"}", 0},
        {"lurien_requests_total{operation=\"fetch DtsGnEmpre\"}", 1},
        {"lurien_request_duration_seconds_count{operation=\"fetch DtsGnEmpre\"}", 1},
        {"lurien_request_duration_seconds_bucket{operation=\"fetch DtsGnEmpre\",le=\"+Inf\"}", 1},
        {"lurien_requests_total{operation=\"host/login\"}", 3},
        {"lurien_request_errors_total{operation=\"host/login\"}", 2},
        {"lurien_failed_logins_total", 2},
        {"lurien_rows_sent_total", double(companies.rowCount())},
        {"lurien_open_sessions", 1},
    };
    // Comparing doubles for equality is exact here, since the values are small whole numbers.
    for (const auto &entry : expected)
        EXPECT_EQ(sample(text, QString::fromLatin1(entry.series)), entry.value) << entry.series;
    // Without rows, the comparison of rows sent would pass as 0 against 0.
    EXPECT_GT(companies.rowCount(), 0);
    EXPECT_GT(sample(text, "lurien_bytes_sent_total"), 0);
    // A histogram's buckets never decrease.
    double previous = 0;
    // The bounds must stay in ascending order, as each bucket also counts what the smaller ones
    // hold. A missing bucket reads as -1, below the starting 0, and fails too.
    for (const char *bound : {"0.001", "0.01", "0.1", "1", "10", "+Inf"}) {
        const double count =
            sample(text, QStringLiteral("lurien_request_duration_seconds_bucket{operation=\"call "
                                        "ProgramLogin\",le=\"%1\"}")
                             .arg(QLatin1String(bound)));
        EXPECT_GE(count, previous) << bound;
        previous = count;
    }
}

TEST(Metrics, OnlyTheOperatorsAddressOrTokenReachesThem)
{
    ServerProcess server(suitedb::Dialect::Sqlite, "metrics_guard_sqlite");
    const QString tokenFile = testdb::scratchDir() + "/metrics-token";
    const std::string token = "token-de-metricas-7f3a9c";
    QFile file(tokenFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file ends in a line break that the accepted bearer lacks, so the server has to strip it.
    file.write(QByteArray::fromStdString(token) + "\n");
    file.close();
    // Loopback is not the operator's address here.
    server.start({"--metrics-allow", "192.0.2.7", "--metrics-token-file", tokenFile});

    // The token with one letter more catches a comparison that looks only at the beginning.
    const struct {
        std::string bearer;
        int status;
    } cases[] = {{"", 403}, {"otro-token", 403}, {token + "x", 403}, {token, 200}};
    for (const auto &entry : cases) {
        const auto answer = get(server, "/v1/metrics", entry.bearer);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, entry.status) << entry.bearer;
        // A refusal must not carry the counters in its body either.
        EXPECT_EQ(answer->body.find("lurien_requests_total") != std::string::npos,
                  entry.status == 200)
            << entry.bearer;
    }
    // The refused bearer with the extra letter contains the token too, so logging either request's
    // bearer would show up here.
    EXPECT_FALSE(server.log().contains(QByteArray::fromStdString(token)));
}

} // namespace
