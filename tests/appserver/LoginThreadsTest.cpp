// Host logins check a password, which costs CPU on purpose; many at once
// (every scheduled export starting together) must not hold the database
// threads that everyone's short requests wait for.
#include "EngineTest.h"
#include "RawHttp.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace testserver;

namespace
{

class LoginThreadsTest : public EngineTest
{
};

TEST_P(LoginThreadsTest, AHealthCheckIsAnsweredBeforeTheLoginsSentAheadOfIt)
{
    ServerProcess own(GetParam(), "login_threads");
    own.start({"--threads", "1"});
    const std::string login =
        post("/v1/host/login",
             nlohmann::json{{"user", "DEMOC"}, {"password", demoPassword.toStdString()}}.dump());
    constexpr int logins = 10;
    std::atomic<int> answered{0};
    std::vector<int> loginStatus(logins, -1);
    std::vector<std::thread> clients;
    for (int i = 0; i < logins; ++i)
        clients.emplace_back([&, i] {
            RawSocket client(own.port(), 60000);
            client.send(login);
            loginStatus[i] = statusOf(client.receive());
            ++answered;
        });
    // The logins are in the server's hands first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawSocket health(own.port(), 60000);
    health.send("GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusOf(health.receive()), 200);
    const int healthPlace = answered++;
    for (std::thread &client : clients)
        client.join();

    for (int i = 0; i < logins; ++i)
        EXPECT_EQ(loginStatus[i], 200) << i;
    // One database thread: were the logins on it, the check would come after
    // them all (or beside the last).
    EXPECT_LT(healthPlace, logins / 2) << "the health check waited for the logins";
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginThreadsTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
