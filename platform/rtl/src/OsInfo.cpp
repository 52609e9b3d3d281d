/*
 * Answers questions about the user, the machine and the running program from the system's own
 * interfaces: the password database, /proc, the network interface list and file system statistics.
 * Each function asks anew and keeps nothing between calls. A failed query shows in the result as
 * an empty string or list, 0 or, for disk space, -1. Both memory functions read /proc/meminfo
 * through one parser and look its fields up by name.
 */
#include "rtl/OsInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <vector>

namespace rtl
{

namespace
{

// The fields of /proc/meminfo, in bytes.
std::map<QByteArray, quint64> readMemInfo()
{
    std::map<QByteArray, quint64> fields;
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 amount = parts.value(0).toULongLong(&ok);
        // A kB amount is turned into bytes, so "16 kB" is stored as 16384; an amount without that
        // unit is stored as it stands.
        if (ok)
            fields[line.left(colon)] = parts.value(1) == "kB" ? amount * 1024 : amount;
    }
    return fields;
}

// A missing field reads as 0, so a caller that must tell absent from zero has to search the map
// itself.
quint64 field(const std::map<QByteArray, quint64> &fields, const QByteArray &name)
{
    const auto found = fields.find(name);
    return found == fields.end() ? 0 : found->second;
}

} // namespace

QString osUserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *result = nullptr;
    // The entry's strings lie in buffer, so the name is converted before returning. An unknown
    // user gives 0 with a null result, hence both tests.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
        return QString::fromLocal8Bit(result->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

QString hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // One byte is held back so that the name stays terminated even when it is cut short.
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QString exeName()
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    // Qt knows the path only once the application object exists; before that the kernel's link to
    // the running binary is read.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString computerName()
{
    // "pc7.lan" becomes "PC7".
    return hostName().section(u'.', 0, 0).toUpper();
}

QStringList ipv4Addresses()
{
    QStringList addresses;
    QStringList loopback;
    ifaddrs *interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return addresses;
    for (const ifaddrs *entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before the family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
            !(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            continue;
        // Loopback addresses are gathered apart so that they come after the others in the result.
        QStringList &list = (entry->ifa_flags & IFF_LOOPBACK) ? loopback : addresses;
        if (!list.contains(QLatin1String(text)))
            list.append(QLatin1String(text));
    }
    freeifaddrs(interfaces);
    return addresses + loopback;
}

quint64 totalPhysicalMemory()
{
    const quint64 total = field(readMemInfo(), "MemTotal");
    if (total > 0)
        return total;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

int memoryLoadPercent()
{
    const auto fields = readMemInfo();
    const quint64 total = field(fields, "MemTotal");
    if (total == 0)
        return 0;
    quint64 available = field(fields, "MemAvailable");
    // The map is searched because a reported 0 must not trigger the estimate meant for an absent
    // field.
    if (fields.find("MemAvailable") == fields.end())
        available = field(fields, "MemFree") + field(fields, "Buffers") + field(fields, "Cached");
    // The values are unsigned, so a larger available amount would wrap round if it were
    // subtracted.
    const quint64 used = available < total ? total - available : 0;
    // Adding half the total rounds to the nearest percent: 2 used of 3 gives (200 + 1) / 3 = 67.
    return int((used * 100 + total / 2) / total);
}

qint64 diskFree(const QString &path)
{
    struct statvfs status {
    };
    if (statvfs(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize, so space reserved
    // for root is left out.
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}

} // namespace rtl
