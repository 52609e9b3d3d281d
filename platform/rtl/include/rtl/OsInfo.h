#pragma once
// Facts about the machine and the session: names, the running program,
// addresses, memory, disk.

#include "rtl/RtlExport.h"

#include <QString>
#include <QStringList>

namespace rtl
{

// The operating-system login name of the current user.
LURIEN_RTL_EXPORT QString osUserName();
// The machine's name as the original platform reports it: the host name up to
// its first ".", in capitals (not cut to 15 characters).
LURIEN_RTL_EXPORT QString computerName();
// The machine's host name as the system has it.
LURIEN_RTL_EXPORT QString hostName();
// The running program's file: the application's file path while a
// QCoreApplication exists, else the target of /proc/self/exe.
LURIEN_RTL_EXPORT QString exeName();
// The IPv4 addresses of the machine's interfaces that are up, in dotted form,
// each once, in interface order with loopback addresses last (so the first is
// the workstation's own address whenever it has one).
LURIEN_RTL_EXPORT QStringList ipv4Addresses();
// Total physical memory in bytes.
LURIEN_RTL_EXPORT quint64 totalPhysicalMemory();
// Percentage (0..100) of physical memory in use.
LURIEN_RTL_EXPORT int memoryLoadPercent();
// Free bytes available to the user on the file system holding path; -1 when
// it cannot be read.
LURIEN_RTL_EXPORT qint64 diskFree(const QString &path = QStringLiteral("."));

} // namespace rtl
