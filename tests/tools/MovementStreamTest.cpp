// The streamed movement fetched ahead of the run: packets in order, no more
// decoded bytes waiting than allowed, a failure after some packets reaching
// the run after them, and a stop that ends the fetch. The server here is a
// stand-in that streams numbered packets of one row. A stream cut midway
// goes on past the rows received, as if the first had not been cut.
#include "MovementStream.h"
#include "NumberedPacket.h"

#include "rtl/Exception.h"
#include "wire/CompactPacket.h"

#include <gtest/gtest.h>

#include <atomic>

namespace exportcli
{

namespace
{

// Streams `count` packets numbered from 0; packet `failing` raises instead.
class StreamingServer : public db::AppServer
{
public:
    StreamingServer(int count, int failing, std::atomic<int> &sent)
        : m_count(count), m_failing(failing), m_sent(sent)
    {
    }
    db::DataPacket getRecords(const db::ProviderRequest &) override { return {}; }
    void fetchPackets(const db::ProviderRequest &,
                      const std::function<bool(db::DataPacket &&)> &take) override
    {
        for (int i = 0; i < m_count; ++i) {
            if (i == m_failing)
                throw rtl::DatabaseError(QStringLiteral("flujo cortado en %1").arg(i));
            ++m_sent;
            if (!take(numberedPacket(i)))
                return;
        }
    }
    db::ExecuteResult execute(const db::ProviderRequest &) override { return {}; }
    db::ApplyResult applyUpdates(const QString &, const db::DataPacket &, int) override
    {
        return {};
    }

private:
    int m_count;
    int m_failing;
    std::atomic<int> &m_sent;
};

PacketPipeline::Connect streaming(int count, int failing, std::atomic<int> &sent)
{
    return [=, &sent] { return std::make_unique<StreamingServer>(count, failing, sent); };
}

TEST(MovementStream, PacketsInOrderWithNoMoreWaitingThanAllowed)
{
    std::atomic<int> sent{0};
    const qint64 onePacket = numberedPacket(0).store().memoryUsage();
    MovementStream stream({}, streaming(50, -1, sent), 1, 3 * onePacket);
    for (int i = 0; i < 50; ++i) {
        // The fetch fills what it may: 3 packets waiting and 1 on its way.
        const int allowed = std::min(50, i + 4);
        for (int spins = 0; sent < allowed && spins < 2000; ++spins)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(sent, allowed);
        const std::optional<db::DataPacket> packet = stream.next();
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->value(0, 0).toInt(), i);
    }
    EXPECT_FALSE(stream.next());
}

TEST(MovementStream, TheFirstPacketComesAloneTheLaterOnesJoined)
{
    std::atomic<int> sent{0};
    const qint64 onePacket = numberedPacket(0).store().memoryUsage();
    MovementStream stream({}, streaming(40, -1, sent), 4 * onePacket, qint64(1) << 30);
    QList<int> sizes;
    int expected = 0;
    while (const std::optional<db::DataPacket> packet = stream.next()) {
        sizes << packet->rowCount();
        for (int row = 0; row < packet->rowCount(); ++row)
            EXPECT_EQ(packet->value(row, 0).toInt(), expected++);
    }
    EXPECT_EQ(expected, 40);
    ASSERT_GE(sizes.size(), 3);
    EXPECT_EQ(sizes.first(), 1);
    EXPECT_GT(sizes.at(1), 1);
}

TEST(MovementStream, AFailureComesAfterThePacketsBeforeIt)
{
    std::atomic<int> sent{0};
    MovementStream stream({}, streaming(10, 4, sent), 1, qint64(1) << 20);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stream.next()->value(0, 0).toInt(), i);
    EXPECT_THROW(stream.next(), rtl::DatabaseError);
}

TEST(MovementStream, AStoppedRunEndsTheFetch)
{
    std::atomic<int> sent{0};
    {
        MovementStream stream({}, streaming(1000000, -1, sent), 1, 1);
        EXPECT_EQ(stream.next()->value(0, 0).toInt(), 0);
    }
    EXPECT_LT(sent, 10);
}

// Streams the rows 0 to count - 1 one per packet, from the offset a resumed
// request names; the fetches listed in `cuts` break off (StreamCut) once
// they have sent that many packets.
class CuttingServer : public db::AppServer
{
public:
    CuttingServer(int count, QList<int> cuts, QList<db::ProviderRequest> &requests)
        : m_count(count), m_cuts(std::move(cuts)), m_requests(requests)
    {
    }
    db::DataPacket getRecords(const db::ProviderRequest &) override { return {}; }
    void fetchPackets(const db::ProviderRequest &request,
                      const std::function<bool(db::DataPacket &&)> &take) override
    {
        m_requests.append(request);
        const db::Param *offset = request.params.findParam(QStringLiteral("PFILAS_RECIB"));
        const int from = offset ? offset->value().toInt() : 0;
        const int cut = m_cuts.isEmpty() ? -1 : m_cuts.takeFirst();
        for (int i = from, sent = 0; i < m_count; ++i, ++sent) {
            if (sent == cut)
                throw wire::StreamCut(QStringLiteral("cortado tras %1 paquetes").arg(sent));
            if (!take(numberedPacket(i)))
                return;
        }
        if (cut == m_count - from)
            throw wire::StreamCut(QStringLiteral("cortado antes de la trama final"));
    }
    db::ExecuteResult execute(const db::ProviderRequest &) override { return {}; }
    db::ApplyResult applyUpdates(const QString &, const db::DataPacket &, int) override
    {
        return {};
    }

private:
    int m_count;
    QList<int> m_cuts;
    QList<db::ProviderRequest> &m_requests;
};

QList<int> rowsOf(MovementStream &stream)
{
    QList<int> rows;
    while (const std::optional<db::DataPacket> packet = stream.next())
        for (int row = 0; row < packet->rowCount(); ++row)
            rows << packet->value(row, 0).toInt();
    return rows;
}

TEST(MovementStream, ACutStreamGoesOnFromTheFirstRowNotReceived)
{
    constexpr int count = 12;
    QList<int> all;
    for (int i = 0; i < count; ++i)
        all << i;
    // Cuts before the first packet, after the first, midway, after the last
    // one (before the end frame), and twice in a row.
    const QList<QList<int>> cases{{0}, {1}, {5}, {count}, {3, 4}, {0, 0}};
    for (const QList<int> &cuts : cases) {
        SCOPED_TRACE(::testing::Message() << "cuts " << cuts.size() << ", first " << cuts.first());
        QList<db::ProviderRequest> requests;
        const db::ProviderRequest request{
            QStringLiteral("DtsOrvalt"), QStringLiteral("SELECT N FROM T WHERE F = :PF"), {}};
        MovementStream stream(
            request, [&] { return std::make_unique<CuttingServer>(count, cuts, requests); }, 1,
            qint64(1) << 20, Engine::Postgres, 2);
        EXPECT_EQ(rowsOf(stream), all);
        ASSERT_EQ(requests.size(), cuts.size() + 1);
        EXPECT_EQ(requests.first().commandText, request.commandText);
        int received = 0;
        for (qsizetype i = 1; i < requests.size(); ++i) {
            received += cuts.at(i - 1);
            EXPECT_EQ(requests.at(i).commandText,
                      "SELECT * FROM (SELECT N FROM T WHERE F = :PF) MOVIMIENTO OFFSET "
                      ":PFILAS_RECIB");
            EXPECT_EQ(requests.at(i).params.paramByName("PFILAS_RECIB").value().toInt(),
                      std::min(received, count));
        }
    }
}

TEST(MovementStream, ACutStreamGoesOnAtMostOncePerServer)
{
    QList<db::ProviderRequest> requests;
    MovementStream stream(
        {},
        [&] {
            return std::make_unique<CuttingServer>(10, QList<int>{2, 2, 2}, requests);
        },
        1, qint64(1) << 20, Engine::Sqlite, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stream.next()->value(0, 0).toInt(), i);
    EXPECT_THROW(stream.next(), wire::StreamCut);
    EXPECT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests.last().commandText.endsWith("LIMIT -1 OFFSET :PFILAS_RECIB"));
}

} // namespace

} // namespace exportcli
