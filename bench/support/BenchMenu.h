#pragma once

// What the benchmarks of the export form share: the menu logged in against
// the running server the environment names (LURIEN_BENCH_SERVER, and
// LURIEN_BENCH_USER, default DEMOC, with LURIEN_BENCH_PASSWORD), as the menu
// logs in, and the process's resident peak.

#include "MenuWindow.h"

#include "ui/MessageScript.h"
#include "wire/RemoteHostLogin.h"

#include <QFile>
#include <QString>

#include <memory>

namespace bench
{

// The menu window logged in to company 1 as a consultant user; shown.
inline std::unique_ptr<host::MenuWindow> loggedInMenu(const QString &server)
{
    host::MenuOptions options;
    options.server = server;
    options.companyAndType = QStringLiteral("1C");
    auto window = std::make_unique<host::MenuWindow>(
        options, wire::remoteHostLogin(server, qEnvironmentVariable("LURIEN_BENCH_USER", "DEMOC"),
                                       qEnvironmentVariable("LURIEN_BENCH_PASSWORD")));
    window->show();
    return window;
}

// The process's resident peak (VmHWM) in MiB.
inline double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace bench
