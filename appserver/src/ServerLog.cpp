#include "ServerLog.h"

#include <QDateTime>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace appserver::log
{

namespace
{

// One line per message whatever its fields hold: line breaks and other
// control characters (a user name sent by a client, a database message) are
// written as escapes, so no text can forge or split a log line.
QString escaped(const QString &message)
{
    QString out;
    out.reserve(message.size());
    for (const QChar c : message) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029 || u == 0x85)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// ISO 8601 local time with milliseconds and the offset from UTC, always as
// +hh:mm or -hh:mm, so lines from machines in other zones sort and compare.
QString timestamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offsetMinutes = now.offsetFromUtc() / 60;
    const int minutes = std::abs(offsetMinutes);
    return now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) +
           QLatin1Char(offsetMinutes < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void write(const char *level, const QString &message)
{
    static std::mutex mutex;
    const QByteArray line = QStringLiteral("%1 lurien-appserver %2: %3\n")
                                .arg(timestamp(), QLatin1String(level), escaped(message))
                                .toUtf8();
    const std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void info(const QString &message)
{
    write("info", message);
}

void warning(const QString &message)
{
    write("warning", message);
}

void error(const QString &message)
{
    write("error", message);
}

} // namespace appserver::log
