// GET /v1/health: no session, no data; 503 while the database is away.
#include "ServiceClient.h"
#include "TestDatabases.h"

#include "PgCluster.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace testserver;
using servicetest::get;

namespace
{

class HealthTest : public ::testing::TestWithParam<suitedb::Dialect>
{
};

TEST_P(HealthTest, AnswersWithoutASessionWhileTheDatabaseIsUp)
{
    ServerProcess server(GetParam(),
                         GetParam() == suitedb::Dialect::Sqlite ? "health_sqlite" : "health_pg");
    server.start();
    const auto answer = get(server, "/v1/health");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(nlohmann::json::parse(answer->body),
              (nlohmann::json{{"status", "ok"}, {"database", "ok"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, HealthTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

// Each case runs in a process of its own, with a cluster of its own: stopping
// it touches no other test.
TEST(HealthWithoutDatabase, ReportsTheDatabasesAbsenceAndRecoversNothingElse)
{
    ServerProcess server(suitedb::Dialect::Postgres, "health_down_pg");
    server.start({"--threads", "2"});
    ASSERT_EQ(get(server, "/v1/health")->status, 200);

    PgCluster::instance().stop();
    for (int i = 0; i < 3; ++i) { // whichever database thread answers
        const auto answer = get(server, "/v1/health");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 503);
        EXPECT_EQ(nlohmann::json::parse(answer->body),
                  (nlohmann::json{{"status", "error"}, {"database", "unreachable"}}));
    }
    EXPECT_EQ(get(server, "/v1/server")->status, 200); // the server itself still answers
}

} // namespace
