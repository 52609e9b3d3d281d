// Many clients at once: each worker thread of the server has its own
// database connection, and every client gets its own answers.
#include "EngineTest.h"
#include "TestDatabases.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace testserver;

namespace
{

// Runs one scenario per engine: twelve threads share a server process and one host session, but
// each opens its own connection and logs in on it. Every thread then alternates an insert with a
// count of its own rows. Outcomes go into failures and problems, which the main thread reads only
// after joining all threads.
class ConcurrencyTest : public EngineTest
{
};

TEST_P(ConcurrencyTest, ParallelClientsReadAndWriteWithoutMixingUp)
{
    ServerProcess &shared = server();
    const QString session = hostSession(shared, "DEMOC");
    constexpr int clients = 12;
    constexpr int rounds = 15;
    std::atomic<int> failures{0};
    std::vector<std::string> problems(clients);
    std::vector<std::thread> threads;
    for (int client = 0; client < clients; ++client) {
        threads.emplace_back([&, client] {
            try {
                wire::RemoteConnection connection;
                connection.setComputerName(shared.computerName());
                connection.setServerName(dcomProgramId);
                connection.open();
                if (programLogin(connection, loginRequest(session, "DEMOC", 1)).status != 0)
                    throw rtl::Exception("login");
                const int logNumber = 700000 + client;
                for (int round = 0; round < rounds; ++round) {
                    db::ProviderRequest insert{
                        "DtsPTemporal",
                        "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, "
                        "COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) VALUES ('DEMOC', "
                        "'2024-01-01 00:00:00', 'A', 1, :L, 'DEMOC', 'ZOrvalt', "
                        "'2024-01-01 00:00:00', :R, 'x')",
                        {}};
                    insert.params.createParam(db::FieldType::Integer, "L").setValue(logNumber);
                    insert.params.createParam(db::FieldType::Integer, "R").setValue(round);
                    connection.execute(insert);
                    db::ProviderRequest count{
                        "DtsPGnDloge", "SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = :L", {}};
                    count.params.createParam(db::FieldType::Integer, "L").setValue(logNumber);
                    const int seen = connection.getRecords(count).value(0, 0).toInt();
                    if (seen != round + 1)
                        throw rtl::Exception(QString("client %1 saw %2 rows after %3 inserts")
                                                 .arg(client)
                                                 .arg(seen)
                                                 .arg(round + 1));
                }
            } catch (const rtl::Exception &error) {
                problems[size_t(client)] = error.message().toStdString();
                ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (const std::string &problem : problems)
        EXPECT_EQ(problem, "");
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrencyTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
