// The packets fetched ahead come back in order, no further ahead than
// allowed, and a failed fetch reaches the run in its place. The server here
// is a stand-in that answers each packet with its own number.
#include "PacketPipeline.h"
#include "NumberedPacket.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <atomic>

namespace exportcli
{

namespace
{

struct Counters {
    std::atomic<int> handed{0}; // packets the test has taken
    std::atomic<int> tooFarAhead{0};
};

// Answers packet N (its command text) with one row holding N; packet
// `failing` raises instead.
class NumberingServer : public db::AppServer
{
public:
    NumberingServer(Counters &counters, int ahead, int failing)
        : m_counters(counters), m_ahead(ahead), m_failing(failing)
    {
    }
    db::DataPacket getRecords(const db::ProviderRequest &request) override
    {
        const int index = request.commandText.toInt();
        // The pipeline may have handed one more packet than the test counted.
        if (index >= m_counters.handed + 1 + m_ahead)
            ++m_counters.tooFarAhead;
        if (index == m_failing)
            throw rtl::DatabaseError(QStringLiteral("paquete %1 perdido").arg(index));
        return numberedPacket(index);
    }
    db::ExecuteResult execute(const db::ProviderRequest &) override { return {}; }
    db::ApplyResult applyUpdates(const QString &, const db::DataPacket &, int) override
    {
        return {};
    }

private:
    Counters &m_counters;
    int m_ahead;
    int m_failing;
};

QList<db::ProviderRequest> numberedRequests(int count)
{
    QList<db::ProviderRequest> requests;
    for (int i = 0; i < count; ++i)
        requests.append({QStringLiteral("DtsOrvalt"), QString::number(i), {}});
    return requests;
}

TEST(PacketPipeline, PacketsComeInOrderAndNotTooFarAhead)
{
    for (const auto &[workers, ahead] : {std::pair{1, 1}, {3, 2}, {6, 6}, {8, 3}}) {
        Counters counters;
        PacketPipeline pipeline(
            numberedRequests(40),
            [&counters, ahead = ahead] {
                return std::make_unique<NumberingServer>(counters, ahead, -1);
            },
            workers, ahead);
        for (int i = 0; i < 40; ++i) {
            std::optional<db::DataPacket> packet = pipeline.next();
            ASSERT_TRUE(packet) << i;
            EXPECT_EQ(packet->value(0, 0).toInt(), i) << workers << " workers";
            ++counters.handed;
        }
        EXPECT_FALSE(pipeline.next());
        EXPECT_EQ(counters.tooFarAhead, 0) << workers << " workers, " << ahead << " ahead";
    }
}

TEST(PacketPipeline, FailedFetchReachesTheRunInItsPlace)
{
    Counters counters;
    PacketPipeline pipeline(
        numberedRequests(10),
        [&counters] { return std::make_unique<NumberingServer>(counters, 4, 3); }, 4, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pipeline.next()->value(0, 0).toInt(), i);
    try {
        pipeline.next();
        ADD_FAILURE() << "the lost packet came back";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(), "paquete 3 perdido");
    }
    // The run ends there; the pipeline stops with fetches still on their way.
}

TEST(PacketPipeline, WorkerWithoutConnectionFailsEveryPacketItTakes)
{
    PacketPipeline pipeline(
        numberedRequests(5),
        []() -> std::unique_ptr<db::AppServer> {
            throw rtl::DatabaseError(QStringLiteral("sin servidor"));
        },
        2, 2);
    EXPECT_THROW(pipeline.next(), rtl::DatabaseError);
}

TEST(PacketPipeline, NoRequestsNoPackets)
{
    PacketPipeline pipeline(
        {}, [] { return std::unique_ptr<db::AppServer>(); }, 3, 3);
    EXPECT_FALSE(pipeline.next());
}

} // namespace

} // namespace exportcli
