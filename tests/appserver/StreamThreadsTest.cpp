// Streamed fetches on threads of their own: many streams at once, each at
// its reader's pace, while the database threads stay free for everyone's
// short requests. The thread pool on its own, then the real server with one
// database thread and streams whose readers stop reading.
#include "EngineTest.h"
#include "RawHttp.h"
#include "StreamWorkers.h"
#include "TestDatabases.h"

#include "wire/WireProtocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace testserver;
using namespace std::chrono_literals;

namespace
{

// Tasks that hold their thread until released; each counts itself in.
class Gate
{
public:
    void enter()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Whether `count` tasks are inside at once (false after a generous wait).
    bool waitForInside(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 20s, [&] { return m_entered >= count; });
    }
    int inside()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }
    void open()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    bool m_open = false;
};

TEST(StreamWorkers, EveryStreamHasAThreadUpToTheBoundThenWaitsForOne)
{
    Gate gate;
    std::vector<std::future<void>> done;
    {
        appserver::StreamWorkers workers(4, 30s);
        for (int i = 0; i < 5; ++i)
            done.push_back(workers.start([&gate] { gate.enter(); }));
        // Four held at once: none waits for another to end.
        ASSERT_TRUE(gate.waitForInside(4));
        EXPECT_EQ(workers.threads(), 4);
        EXPECT_EQ(gate.inside(), 4);
        gate.open();
        // The fifth takes a thread a stream left.
        done.back().wait();
        EXPECT_EQ(gate.inside(), 5);
        EXPECT_EQ(workers.threads(), 4);
    }
    for (std::future<void> &end : done)
        EXPECT_EQ(end.wait_for(0s), std::future_status::ready);
}

TEST(StreamWorkers, IdleThreadsEndAndNewWorkStartsOneAgain)
{
    appserver::StreamWorkers workers(8, 20ms);
    workers.start([] {}).get();
    for (int waited = 0; workers.threads() > 0 && waited < 2000; ++waited)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(workers.threads(), 0);
    std::atomic<bool> ran{false};
    workers.start([&ran] { ran = true; }).get();
    EXPECT_TRUE(ran);
}

TEST(StreamWorkers, AnEndFinishesTheWorkAlreadyHandedOver)
{
    std::atomic<int> ran{0};
    std::future<void> last;
    {
        appserver::StreamWorkers workers(1, 30s);
        for (int i = 0; i < 3; ++i)
            last = workers.start([&ran] {
                std::this_thread::sleep_for(10ms);
                ++ran;
            });
    }
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(last.wait_for(0s), std::future_status::ready);
}

// Rows enough that a reader who takes none leaves its stream waiting for
// the socket: far more than loopback's buffers hold.
QString manyRows(bool postgres)
{
    const QString select =
        QStringLiteral("SELECT x AS NUM, 'observación de la fila número ' || x AS TEXTO");
    return postgres ? select + QStringLiteral(" FROM generate_series(1, 600000) AS x")
                    : QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                     "FROM r WHERE x < 600000) ") +
                          select + QStringLiteral(" FROM r");
}

std::string bearer(const std::string &token)
{
    return "Authorization: Bearer " + token + "\r\n";
}

class StreamThreadsTest : public EngineTest
{
};

// The server's answers come well within the 5 s these sockets wait, unless
// they wait for a thread a stream holds (until its 10 s write time-out).
TEST_P(StreamThreadsTest, StreamsPastTheDatabaseThreadsBeginAndShortRequestsAreAnswered)
{
    ServerProcess own(GetParam(), "stream_threads");
    own.start({"--threads", "1"});
    const std::string token = sessionToken(own);
    const std::string fetch = nlohmann::json{
        {"provider", "DtsPTemporal"},
        {"commandText", manyRows(GetParam() == suitedb::Dialect::Postgres).toStdString()},
        {"format",
         wire::compactFormat}}.dump();
    std::vector<std::unique_ptr<RawSocket>> readers;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        readers.push_back(std::make_unique<RawSocket>(own.port()));
        readers.back()->send(post(wire::pathFetch, fetch, bearer(token)));
        // The head and the first packet; then this reader takes nothing more.
        EXPECT_EQ(statusOf(readers.back()->receive()), 200);
    }

    RawSocket health(own.port());
    health.send("GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusOf(health.receive()), 200);
    RawSocket companies(own.port());
    companies.send(post(wire::pathFetch,
                        R"({"provider":"DtsPTemporal","commandText":"SELECT * FROM GN_EMPRE"})",
                        bearer(token)));
    EXPECT_EQ(statusOf(companies.receive()), 200);
}

INSTANTIATE_TEST_SUITE_P(Engines, StreamThreadsTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
