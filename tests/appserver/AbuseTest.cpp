// The server under abuse, as a peer without or with a session does it on
// loopback: idle and half-sent connections, oversized heads, oversized and
// deeply nested bodies, chunked bodies past the bound, bodies smuggled after
// a refusal, many connections from one address, password guessing, forged
// log lines, and a stop while a large reply is under way. Each time a
// legitimate client is still served, and the server's memory stays bounded.
#include "EngineTest.h"
#include "RawHttp.h"
#include "RssWatch.h"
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
int serverInfoStatus(int port, const char *from = nullptr)
{
    RawSocket client(port, 5000, from);
    client.send("GET /v1/server HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return statusOf(client.receive());
}

// The right user's host login with the demo password, from 127.0.0.1.
bool rightUserLogsIn(ServerProcess &server)
{
    try {
        return !wire::remoteHostLogin(server.computerName(), "DEMOD", demoPassword)
                    .session.isEmpty();
    } catch (const rtl::Exception &) {
        return false;
    }
}

// The requests refused before routing with `status`, as the metrics count them.
long refusedCount(int port, int status)
{
    const std::string text = metricsText(port);
    const std::string key =
        "lurien_refused_requests_total{status=\"" + std::to_string(status) + "\"} ";
    const auto at = text.find(key);
    return at == std::string::npos ? 0 : std::stol(text.substr(at + key.size()));
}

// The peer an attacker plays, apart from the legitimate clients on 127.0.0.1.
constexpr const char *attacker = "127.0.0.2";

class AbuseTest : public EngineTest
{
protected:
    bool postgres() const { return GetParam() == suitedb::Dialect::Postgres; }
};

TEST_P(AbuseTest, IdleAndHalfSentConnectionsDoNotStopTheServer)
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

TEST_P(AbuseTest, BodiesBeyondTheBoundsAreRefusedBeforeTheyAreRead)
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

// Sends `total` bytes of `piece` after `head` until the server stops taking
// them; returns the server's answer.
std::string sendUntilRefused(RawSocket &client, const std::string &head, const std::string &piece,
                             std::size_t total)
{
    client.send(head);
    for (std::size_t sent = 0; sent < total; sent += piece.size())
        if (!client.sendAll(piece))
            break;
    return client.receive();
}

// The server's memory grows by no more than this through any case below,
// whose attacks would each make it hold 64 MiB or more without the bounds.
constexpr long headMemoryBoundMib = 24;

TEST_P(AbuseTest, HeadsPastTheirBoundsAreRefusedWithinAMemoryBound)
{
    const int port = server().port();
    const std::string kib4(4096, 'a');
    const struct {
        const char *name;
        std::string request;
        int status;
    } cases[] = {
        {"request line", "GET /v1/server?" + std::string(9000, 'q') + " HTTP/1.1\r\n\r\n", 414},
        {"header line", "GET /v1/server HTTP/1.1\r\nX-Big: " + std::string(9000, 'h') + "\r\n\r\n",
         431},
        {"all headers",
         [&] {
             std::string head = "GET /v1/server HTTP/1.1\r\n";
             for (int i = 0; i < 20; ++i)
                 head += "X-H" + std::to_string(i) + ": " + kib4 + "\r\n";
             return head + "\r\n";
         }(),
         431},
        {"two lengths",
         "POST /v1/connect HTTP/1.1\r\nContent-Length: 10\r\nContent-Length: 2\r\n\r\n{}", 400},
        {"length and chunks",
         "POST /v1/connect HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}",
         400},
    };
    const RssWatch memory(server().processId());
    for (const auto &c : cases) {
        const long before = refusedCount(port, c.status);
        RawSocket client(port);
        client.send(c.request);
        EXPECT_EQ(statusOf(client.receive()), c.status) << c.name;
        // Counted and logged by status, peer and reason; nothing the peer sent.
        EXPECT_EQ(refusedCount(port, c.status), before + 1) << c.name;
        const QByteArray log = server().log();
        const QByteArray line = log.mid(log.lastIndexOf("petición rechazada "));
        EXPECT_TRUE(line.startsWith("petición rechazada peer=127.0.0.1 status=" +
                                    QByteArray::number(c.status) + " reason=\""))
            << c.name << line.toStdString();
        EXPECT_FALSE(line.contains("qqqq") || line.contains("hhhh") || line.contains("aaaa"))
            << c.name;
    }
    // Header lines that never end, from several connections at once: each
    // refused after its first KiB, not read; the right user logs in meanwhile.
    std::vector<std::future<std::string>> endless;
    for (int i = 0; i < 4; ++i)
        endless.push_back(std::async(std::launch::async, [port] {
            RawSocket client(port, 5000, attacker);
            return sendUntilRefused(
                client, "GET /v1/server HTTP/1.1\r\nX-Big: ", std::string(1 << 20, 'x'), 64u << 20);
        }));
    EXPECT_TRUE(rightUserLogsIn(server()));
    for (auto &answer : endless)
        EXPECT_EQ(statusOf(answer.get()), 431);
    EXPECT_LT(memory.grownMib(), headMemoryBoundMib);
    EXPECT_EQ(serverInfoStatus(port), 200);
}

// A refused body is never read as the next request: the connection closes
// after the refusal, so a request hidden in the body gets no answer.
TEST_P(AbuseTest, ARefusedBodyIsNotReadAsTheNextRequest)
{
    const std::string hidden = "GET /v1/server HTTP/1.1\r\nHost: x\r\n\r\n";
    std::string body = hidden;
    while (body.size() < 100 * 1024)
        body += hidden;
    RawSocket client(server().port());
    client.send("POST /v1/call HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                "Content-Length: " +
                std::to_string(body.size()) + "\r\n\r\n");
    client.sendAll(body);
    const std::string answers = client.receive(std::size_t(4) << 20);
    EXPECT_EQ(statusOf(answers), 413);
    std::size_t count = 0;
    for (auto at = answers.find("HTTP/1.1 "); at != std::string::npos;
         at = answers.find("HTTP/1.1 ", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << answers.substr(0, 400);
}

// A chunked body with a session counts against the same bound as one that
// announces its length.
TEST_P(AbuseTest, AChunkedBodyPastTheBoundIsCutOff)
{
    const std::string token = sessionToken(server());
    ASSERT_FALSE(token.empty());
    const RssWatch memory(server().processId());
    RawSocket client(server().port(), 20000);
    const std::string chunk(1 << 20, ' ');
    const std::string framed = "100000\r\n" + chunk + "\r\n";
    const std::string answer =
        sendUntilRefused(client,
                         "POST /v1/call HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                         "Authorization: Bearer " +
                             token + "\r\nTransfer-Encoding: chunked\r\n\r\n",
                         framed, std::size_t(72) << 20);
    EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 200);
    // The bound itself (64 MiB) may be held, and copied once; not the rest.
    EXPECT_LT(memory.grownMib(), 3 * 64 + 32);
    EXPECT_EQ(serverInfoStatus(server().port()), 200);
}

// One address holds at most its bound of connections; others are served,
// and its refusals are logged and counted.
TEST_P(AbuseTest, ConnectionsOfOneAddressAreBounded)
{
    ServerProcess own(GetParam(), postgres() ? "peers_pg" : "peers_sqlite");
    own.start({"--max-connections-per-peer", "4"});
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawSocket>(own.port(), 5000, attacker));
        held.back()->send("GET /v1/server HTTP/1.1\r\n"); // the head never ends
    }
    QThread::msleep(200);
    EXPECT_EQ(serverInfoStatus(own.port(), attacker), 429);
    EXPECT_TRUE(rightUserLogsIn(own));
    EXPECT_EQ(refusedCount(own.port(), 429), 1);
    EXPECT_TRUE(own.log().contains("petición rechazada peer=127.0.0.2 status=429 "
                                   "reason=\"Demasiadas conexiones a la vez desde 127.0.0.2\""))
        << own.log().toStdString();
    held.pop_back();
    QThread::msleep(200);
    EXPECT_EQ(serverInfoStatus(own.port(), attacker), 200);
}

// A client refused only because its address has too many connections at that
// moment is told to come back, and comes back: a scheduler starting many
// exports at once from one host is served, not failed.
TEST_P(AbuseTest, AClientRefusedAsBusyComesBackAndIsServed)
{
    ServerProcess own(GetParam(), postgres() ? "busy_pg" : "busy_sqlite");
    own.start({"--max-connections-per-peer", "2"});
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawSocket>(own.port(), 5000));
        held.back()->send("GET /v1/server HTTP/1.1\r\n"); // the head never ends
    }
    QThread::msleep(200);
    {
        RawSocket refused(own.port(), 5000);
        refused.send("GET /v1/server HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const std::string answer = refused.receive();
        EXPECT_EQ(statusOf(answer), 429);
        EXPECT_NE(answer.find("\r\nRetry-After: 1\r\n"), std::string::npos) << answer;
    }
    auto release = std::async(std::launch::async, [&held] {
        QThread::msleep(1500);
        held.clear();
    });
    EXPECT_TRUE(rightUserLogsIn(own));
    release.get();
    EXPECT_GE(refusedCount(own.port(), 429), 2);
}

// One address filling its bound of connections waiting for their login
// keeps no one else from connecting and logging in.
TEST_P(AbuseTest, PendingConnectionsOfOneAddressDoNotLockOthersOut)
{
    ServerProcess own(GetParam(), postgres() ? "pending_pg" : "pending_sqlite");
    own.start();
    const std::string connect = post("/v1/connect", "{\"programId\":\"ZOrvalt.ZOrvaltDmr\"}");
    int status = 200;
    int opened = 0;
    for (; status == 200 && opened < 1000; ++opened) {
        RawSocket client(own.port(), 5000, attacker);
        client.send(connect);
        status = statusOf(client.receive());
    }
    EXPECT_EQ(status, 429) << opened;
    EXPECT_TRUE(rightUserLogsIn(own));
    EXPECT_TRUE(loggedIn(own)->hasSession());
}

TEST_P(AbuseTest, FailedLoginsAreThrottledPerUserAndLogLinesCannotBeForged)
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
TEST(ServerStop, ALargeReplyUnderWayFinishes)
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
TEST_P(AbuseTest, EndlessStatementsDoNotHoldAStop)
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
                         testsupport::engineName);

} // namespace
