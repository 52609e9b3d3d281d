// The server under abuse, as a peer without or with a session does it on
// loopback: idle and half-sent connections, oversized and deeply nested
// bodies, password guessing, forged log lines, and a stop while a large
// reply is under way. Each time a legitimate client is still served.
#include "EngineTest.h"
#include "RawHttp.h"
#include "TestDatabases.h"

#include "wire/RemoteHostLogin.h"

#include "rtl/Exception.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <future>
#include <string>
#include <vector>

using namespace testserver;

namespace
{

// A legitimate client: the server's description, answered within the
// socket's time-out.
int serverInfoStatus(int port)
{
    RawSocket client(port);
    client.send("GET /v1/server HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return statusOf(client.receive());
}

class AbuseTest : public EngineTest
{
protected:
    bool postgres() const { return GetParam() == suitedb::Dialect::Postgres; }
};

TEST_P(AbuseTest, idleAndHalfSentConnectionsDoNotStopTheServer)
{
    const int port = server().port();
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        auto socket = std::make_unique<RawSocket>(port);
        ASSERT_TRUE(socket->connected());
        if (i % 2 == 0)
            socket->send("POST /v1/connect HTTP/1.1\r\nHost: x\r\n"); // headers never end
        else
            socket->send(post("/v1/connect", "{\"programId\":").substr(0, 90)); // body short
        idle.push_back(std::move(socket));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(serverInfoStatus(port), 200);
    auto session = loggedIn(server());
    EXPECT_TRUE(session->hasSession());
}

TEST_P(AbuseTest, bodiesBeyondTheBoundsAreRefusedBeforeTheyAreRead)
{
    const int port = server().port();
    {
        // Announced, never sent: the answer comes at once.
        RawSocket client(port);
        client.send("POST /v1/connect HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                    "Content-Length: 104857600\r\n\r\n{");
        EXPECT_EQ(statusOf(client.receive()), 413);
    }
    {
        RawSocket client(port);
        client.send("POST /v1/connect HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
        EXPECT_EQ(statusOf(client.receive()), 411);
    }
    // With a session: deep nesting and huge value counts, before decoding.
    const std::string token = sessionToken(server());
    ASSERT_FALSE(token.empty());
    std::string nested = "{\"t\":3,\"v\":1}";
    for (int i = 0; i < 100; ++i)
        nested = "{\"t\":8192,\"v\":[" + nested + "]}";
    std::string many;
    for (int i = 0; i < 150000; ++i)
        many += std::string(i ? "," : "") + "{\"t\":1,\"v\":0}";
    many = "{\"t\":8192,\"v\":[" + many + "]}";
    for (const std::string &arg : {nested, many}) {
        const Answer answer = roundTrip(
            port, post("/v1/call", "{\"name\":\"Generic\",\"args\":[" + arg + ",{\"t\":0}]}",
                       "Authorization: Bearer " + token + "\r\n"));
        EXPECT_EQ(answer.status, 413) << arg.size();
    }
    EXPECT_EQ(serverInfoStatus(port), 200);
}

TEST_P(AbuseTest, failedLoginsAreThrottledPerUserAndLogLinesCannotBeForged)
{
    ASSERT_EQ(server()
                  .run({"user", "add", "ADIVINA", "--name", "Adivinanzas", "--company", "1",
                        "--type", "C", "--rights", "SS", "--password-stdin"},
                       "clave-buena\n")
                  .exitCode,
              0);
    QString last;
    for (int attempt = 0; attempt < 6; ++attempt) {
        try {
            wire::remoteHostLogin(server().computerName(), "ADIVINA",
                                  QStringLiteral("mala-%1").arg(attempt));
        } catch (const rtl::DatabaseError &error) {
            last = error.message();
        }
    }
    EXPECT_TRUE(last.contains("Demasiados intentos")) << last.toStdString();
    // Now even the right password waits.
    EXPECT_THROW(wire::remoteHostLogin(server().computerName(), "ADIVINA", "clave-buena"),
                 rtl::DatabaseError);
    // Other users are not held up.
    EXPECT_NO_THROW(wire::remoteHostLogin(server().computerName(), "DEMOD", demoPassword));

    try {
        wire::remoteHostLogin(server().computerName(),
                              "NADIE\n2099-01-01T00:00:00 lurien-appserver info: forjada", "x");
    } catch (const rtl::DatabaseError &) {
    }
    QThread::msleep(100);
    EXPECT_FALSE(server().log().contains("\n2099-01-01T00:00:00 lurien-appserver info: forjada"));
    EXPECT_TRUE(server().log().contains("NADIE\\n2099"));
}

// SIGTERM lets a reply under way finish: the client gets every row.
TEST(ServerStop, aLargeReplyUnderWayFinishes)
{
    ServerProcess own(suitedb::Dialect::Sqlite, "drain");
    own.start();
    auto session = loggedIn(own);
    constexpr int rows = 300000;
    auto fetched = std::async(std::launch::async, [&] {
        const db::DataPacket packet = session->getRecords(
            {"DtsPTemporal",
             QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r "
                            "WHERE x < %1) SELECT x, 'una observación algo larga del movimiento "
                            "contable' AS OBS FROM r")
                 .arg(rows),
             {}});
        return packet.rowCount();
    });
    QThread::msleep(300);
    EXPECT_EQ(own.stop(SIGTERM), 0);
    EXPECT_EQ(fetched.get(), rows);
}

// A statement that would run for good does not keep a stopping server: past
// the stop's wait it is cancelled and the server exits.
TEST_P(AbuseTest, endlessStatementsDoNotHoldAStop)
{
    ServerProcess own(GetParam(), postgres() ? "endless_pg" : "endless_sqlite");
    own.start({"--stop-seconds", "1", "--threads", "2"});
    std::vector<std::unique_ptr<wire::RemoteConnection>> sessions;
    std::vector<std::future<void>> running;
    for (int i = 0; i < 2; ++i) {
        sessions.push_back(loggedIn(own));
        wire::RemoteConnection *session = sessions.back().get();
        running.push_back(std::async(std::launch::async, [session] {
            try {
                session->getRecords({"DtsPTemporal",
                                     "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                     "FROM r) SELECT COUNT(*) FROM r",
                                     {}});
            } catch (const rtl::Exception &) {
            }
        }));
    }
    QThread::msleep(500);
    QElapsedTimer stopping;
    stopping.start();
    EXPECT_EQ(own.stop(SIGTERM), 0);
    EXPECT_LT(stopping.elapsed(), 15000) << own.log().toStdString();
    for (auto &done : running)
        done.get();
}

INSTANTIATE_TEST_SUITE_P(Engines, AbuseTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testdb::dialectName);

} // namespace
