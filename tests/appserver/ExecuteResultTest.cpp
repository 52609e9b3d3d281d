// A statement run through a provider tells the caller what it did, the same
// through the server as in the process: the rows it changed and the
// parameters, on both engines.
#include "EngineTest.h"
#include "PgCluster.h"
#include "TestDatabases.h"

#include "db/Connection.h"
#include "db/LocalAppServer.h"
#include "db/Provider.h"
#include "db/Query.h"

#include "rtl/Variant.h"

#include <gtest/gtest.h>

using rtl::Variant;

namespace
{

// Gives each test two routes to one database: m_session goes through the server process, while
// m_local runs a provider, query and connection inside the test. Both act on the same rows, so
// their results can be compared directly.
class ExecuteResultTest : public testserver::LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // The server's own database, reached without the server.
        const QString url = server().databaseUrl();
        if (GetParam() == suitedb::Dialect::Sqlite) {
            m_connection.setDriverName(QStringLiteral("SQLITE"));
            // Drops the scheme and keeps the rest: "sqlite:/tmp/a.db" becomes "/tmp/a.db".
            m_connection.setConnectionString(url.mid(QStringLiteral("sqlite:").size()));
        } else {
            PgCluster &cluster = PgCluster::instance();
            m_connection.setDriverName(QStringLiteral("PG"));
            // The database name is whatever follows the last slash of the URL; host, port and user
            // come from the cluster.
            m_connection.setConnectionString(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                                 .arg(cluster.host())
                                                 .arg(cluster.port())
                                                 .arg(url.section(u'/', -1), cluster.user()));
        }
        m_connection.open();
        m_query.setConnection(&m_connection);
        m_provider.setQuery(&m_query);
        // The requests bring their own SQL; m_query is given none here.
        m_provider.setAllowCommandText(true);
        // Must be the name the requests carry, so that one request can go to either side
        // unchanged.
        m_local.addProvider(QStringLiteral("DtsPTemporal"), &m_provider);
    }

    // Each object is handed a pointer to the one before it, so this order matters: destruction
    // runs backwards and no pointer outlives its target.
    db::Connection m_connection;
    db::Query m_query;
    db::Provider m_provider;
    db::LocalAppServer m_local;
};

// Both bounds are inclusive, as they feed a BETWEEN. PFILAS is an output parameter that gets no
// value here.
db::Params countryParams(qint16 first, qint16 last)
{
    db::Params params;
    params.createParam(db::FieldType::SmallInt, "PDESDE").setValue(Variant(first));
    params.createParam(db::FieldType::SmallInt, "PHASTA").setValue(Variant(last));
    params.createParam(db::FieldType::Integer, "PFILAS", db::ParamDirection::Output);
    return params;
}

TEST_P(ExecuteResultTest, TheServerAnswersWhatTheLocalProviderGives)
{
    // Statements that change the rows they find to what they were, so that
    // either may run first and both find the same rows.
    const QString touch = QStringLiteral("UPDATE GN_PAISE SET ABR_PAIS = ABR_PAIS "
                                         "WHERE COD_PAIS BETWEEN :PDESDE AND :PHASTA");
    const int countries =
        m_local.getRecords({"DtsPTemporal", "SELECT COUNT(*) AS N FROM GN_PAISE", {}})
            .value(0, 0)
            .toInt();
    // With a single country, the "one" and "every one" cases would expect the same count.
    ASSERT_GT(countries, 1);
    // The last range spans all of qint16, so it leaves out no code that fits the parameters.
    const struct {
        const char *label;
        qint16 first;
        qint16 last;
    } cases[] = {
        {"none", -2, -1},
        {"one", 1, 1},
        {"every one", -32768, 32767},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const db::ProviderRequest request{"DtsPTemporal", touch, countryParams(c.first, c.last)};
        const db::ExecuteResult remote = m_session->execute(request);
        const db::ExecuteResult local = m_local.execute(request);
        EXPECT_EQ(remote.rowsAffected, local.rowsAffected);
        EXPECT_EQ(remote.params, local.params);
        // The statement never names PFILAS, so it too must come back as it was sent.
        EXPECT_EQ(remote.params, request.params);
    }
    // Agreement alone would also hold if both sides were wrong alike, so these pin the actual
    // counts: all countries, one, and zero.
    const db::ProviderRequest all{"DtsPTemporal", touch, countryParams(-32768, 32767)};
    EXPECT_EQ(m_session->execute(all).rowsAffected, countries);
    EXPECT_EQ(m_session->execute({"DtsPTemporal", touch, countryParams(1, 1)}).rowsAffected, 1);
    EXPECT_EQ(m_session->execute({"DtsPTemporal", touch, countryParams(-2, -1)}).rowsAffected, 0);
}

// SetUp picks its driver from this parameter.
INSTANTIATE_TEST_SUITE_P(Engines, ExecuteResultTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
