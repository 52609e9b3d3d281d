#include "ServerLog.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

namespace appserver::log
{

namespace
{

void write(const char *level, const QString &message)
{
    static std::mutex mutex;
    const QByteArray line = QStringLiteral("%1 lurien-appserver %2: %3\n")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                     QLatin1String(level), message)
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
