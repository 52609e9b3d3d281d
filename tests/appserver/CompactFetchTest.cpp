// Fetches answered with compact packets, streamed, against the real server
// process on both engines: the same packet as the XML answer, failures after
// the first packets raised instead of a short answer, a client that stops
// reading, and the bound of the XML answer.
#include "EngineTest.h"
#include "RawHttp.h"
#include "TestDatabases.h"

#include "wire/WireProtocol.h"

#include "rtl/Exception.h"

#include <httplib.h>

#include <gtest/gtest.h>

using namespace testserver;

namespace
{

// Rows enough for several packets: a number, a text with accents, a null
// every third row and a fraction.
QString manyRows(bool postgres, int rows)
{
    const QString select = QStringLiteral(
        "SELECT x AS NUM, 'Nómina número ' || x || ' de la observación larga' AS TEXTO, "
        "CASE WHEN x % 3 = 0 THEN NULL ELSE x END AS NULO, x * 0.25 AS FRACCION");
    return postgres
               ? select + QStringLiteral(" FROM generate_series(1, %1) AS x ORDER BY x").arg(rows)
               : QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                "FROM r WHERE x < %1) ")
                         .arg(rows) +
                     select + QStringLiteral(" FROM r");
}

// The answer of a fetch as the server writes it without the compact format.
httplib::Result xmlFetch(ServerProcess &server, const std::string &token, const QString &sql)
{
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60, 0);
    const nlohmann::json body = {{"provider", "DtsPTemporal"}, {"commandText", sql.toStdString()}};
    return client.Post(wire::pathFetch, {{"Authorization", "Bearer " + token}}, body.dump(),
                       wire::jsonContentType);
}

class CompactFetchTest : public LoggedInTest
{
protected:
    bool postgres() const { return GetParam() == suitedb::Dialect::Postgres; }
};

TEST_P(CompactFetchTest, GivesThePacketTheXmlAnswerGives)
{
    const std::string token = sessionToken(server());
    for (const QString &sql :
         {QStringLiteral("SELECT * FROM NM_SAPMC"), QStringLiteral("SELECT * FROM GN_EMPRE"),
          manyRows(postgres(), 20000)}) {
        SCOPED_TRACE(sql.toStdString());
        const db::DataPacket compact = m_session->getRecords({"DtsPTemporal", sql, {}});
        const httplib::Result xml = xmlFetch(server(), token, sql);
        ASSERT_TRUE(xml);
        ASSERT_EQ(xml->status, 200) << xml->body;
        EXPECT_EQ(compact.toXml(),
                  db::DataPacket::fromXml(QString::fromStdString(xml->body)).toXml());
    }
}

TEST_P(CompactFetchTest, PacketsComeSmallFirstAndEveryRowOnce)
{
    QList<int> sizes;
    qint64 sum = 0;
    m_session->fetchPackets({"DtsPTemporal", manyRows(postgres(), 30000), {}},
                            [&](db::DataPacket &&packet) {
                                sizes << packet.rowCount();
                                for (int row = 0; row < packet.rowCount(); ++row)
                                    sum += packet.value(row, 0).toInt64();
                                return true;
                            });
    ASSERT_GE(sizes.size(), 3);
    EXPECT_LT(sizes.first(), sizes.at(1));
    EXPECT_EQ(sum, qint64(30000) * 30001 / 2);
}

// A statement that fails after thousands of rows have gone out: the client
// raises the database's error, never takes the rows sent as the answer.
TEST_P(CompactFetchTest, AFailureAfterTheFirstPacketsIsRaised)
{
    const QString failing =
        postgres()
            ? QStringLiteral("SELECT CASE WHEN x < 20000 THEN x ELSE 1 / (x - x) END AS V, "
                             "'relleno de la fila para llenar paquetes' AS T "
                             "FROM generate_series(1, 30000) AS x")
            : QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r "
                             "WHERE x < 30000) SELECT CASE WHEN x < 20000 THEN x ELSE "
                             "abs(-9223372036854775807 - 1) END AS V, 'relleno de la fila para "
                             "llenar paquetes' AS T FROM r");
    int rows = 0;
    try {
        m_session->fetchPackets({"DtsPTemporal", failing, {}}, [&](db::DataPacket &&packet) {
            rows += packet.rowCount();
            return true;
        });
        ADD_FAILURE() << "no error after " << rows << " rows";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(postgres() ? "division" : "overflow"))
            << error.message().toStdString();
    }
    // PostgreSQL reports this statement's error before its first row reaches
    // the server, so there it comes before any packet.
    if (!postgres()) {
        EXPECT_GT(rows, 0);
    }
    EXPECT_LT(rows, 20000);
    EXPECT_THROW(m_session->getRecords({"DtsPTemporal", failing, {}}), rtl::DatabaseError);
    // Refused before any row: the request's own error, as before.
    EXPECT_THROW(m_session->fetchPackets({"DtsPTemporal", "DELETE FROM GN_NOTAS", {}},
                                         [](db::DataPacket &&) { return true; }),
                 rtl::DatabaseError);
}

TEST_P(CompactFetchTest, AClientThatStopsReadingLeavesTheSessionServed)
{
    int packets = 0;
    m_session->fetchPackets({"DtsPTemporal", manyRows(postgres(), 200000), {}},
                            [&](db::DataPacket &&) { return ++packets < 2; });
    EXPECT_EQ(packets, 2);
    for (int i = 0; i < 10; ++i) // more than the server's database threads
        EXPECT_EQ(m_session->getRecords({"DtsGnEmpre", {}, {}}).fieldDefs().isEmpty(), false);
}

INSTANTIATE_TEST_SUITE_P(Engines, CompactFetchTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

// The XML answer is built whole, so it has a bound; past it the fetch is
// refused with a message, while the compact answer of the same rows streams.
TEST(XmlReplyBound, ALargerFetchIsRefusedNotCut)
{
    ServerProcess own(suitedb::Dialect::Sqlite, "reply_bound");
    own.start({"--max-reply-mib", "1"});
    const QString sql = manyRows(false, 40000);
    const httplib::Result xml = xmlFetch(own, sessionToken(own), sql);
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->status, 403);
    EXPECT_NE(xml->body.find("1 MiB"), std::string::npos) << xml->body;
    EXPECT_EQ(xml->get_header_value("Content-Type"), wire::jsonContentType);
    EXPECT_EQ(loggedIn(own)->getRecords({"DtsPTemporal", sql, {}}).rowCount(), 40000);
    EXPECT_EQ(xmlFetch(own, sessionToken(own), manyRows(false, 100))->status, 200);
}

} // namespace
