#include "SqliteEngine.h"
#include "DatabaseUrl.h"
#include "ServerSql.h"
#include "TestDatabases.h"
#include "WorkerDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

// Set before the first connection, the engine keeps no memory statistics:
// the mutex every allocation would take for them is shared by all the
// threads' connections.
TEST(SqliteEngine, ConnectionsKeepNoSharedMemoryStatistics)
{
    if (!appserver::configureSqliteEngine())
        GTEST_SKIP() << "SQLite ya estaba en uso en este proceso";
    const QString url = testdb::createUrl(suitedb::Dialect::Sqlite, "engine");
    appserver::ServerConnection server(appserver::parseDatabaseUrl(url), appserver::ClientLimits{});
    appserver::sql::run(server.connection(), "CREATE TABLE T (A TEXT)");
    appserver::sql::run(server.connection(), "INSERT INTO T VALUES ('uno'), ('dos')");
    EXPECT_EQ(sqlite3_memory_used(), 0);
    // Already in use: the setting no longer applies, and says so.
    EXPECT_FALSE(appserver::configureSqliteEngine());
}
