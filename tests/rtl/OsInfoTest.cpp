/*
 * Compares the user, host, network, memory and disk queries with what the operating system reports
 * directly, or with limits that hold on any machine.
 */
#include <gtest/gtest.h>

#include "rtl/OsInfo.h"

#include <QSet>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <pwd.h>
#include <unistd.h>

using namespace rtl;

namespace
{

TEST(OsInfoTest, NamesTheUserAndTheMachine)
{
    EXPECT_EQ(osUserName(), QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
    const QString host = hostName();
    ASSERT_FALSE(host.isEmpty());
    // The computer name is the host name up to its first dot, in capitals: "pc1.red" gives "PC1".
    EXPECT_EQ(computerName(), host.section(u'.', 0, 0).toUpper());
}

TEST(OsInfoTest, ListsIpv4AddressesWithLoopbackLast)
{
    const QStringList addresses = ipv4Addresses();
    ASSERT_FALSE(addresses.isEmpty());
    EXPECT_EQ(addresses.size(), QSet<QString>(addresses.begin(), addresses.end()).size());
    // Once a 127.x address has appeared, no other kind may follow.
    bool loopbackSeen = false;
    for (const QString &text : addresses) {
        in_addr address{};
        ASSERT_EQ(inet_pton(AF_INET, text.toLatin1().constData(), &address), 1)
            << text.toStdString();
        if (text.startsWith(QStringLiteral("127.")))
            loopbackSeen = true;
        else
            EXPECT_FALSE(loopbackSeen) << "a loopback address before " << text.toStdString();
    }
}

TEST(OsInfoTest, ReportsMemoryAndDiskSpace)
{
    const quint64 total = totalPhysicalMemory();
    const quint64 fromPages = quint64(sysconf(_SC_PHYS_PAGES)) * quint64(sysconf(_SC_PAGESIZE));
    EXPECT_GT(total, 0u);
    // The two totals are compared within 1 percent, not for equality.
    EXPECT_NEAR(double(total), double(fromPages), double(fromPages) * 0.01);
    const int load = memoryLoadPercent();
    EXPECT_GE(load, 0);
    EXPECT_LE(load, 100);

    QTemporaryDir dir;
    EXPECT_GT(diskFree(dir.path()), 0);
    EXPECT_GT(diskFree(), 0);
    // -1 marks a path that cannot be queried, keeping it apart from a full disk with 0 bytes free.
    EXPECT_EQ(diskFree(dir.path() + QStringLiteral("/no/existe")), -1);
}

} // namespace
