#pragma once
// The operating system's reason for a failed file or system call, in Spanish
// whatever the machine's language, as the suite's messages show it.

#include "rtl/RtlExport.h"

#include <QString>

class QFileDevice;

namespace rtl
{

// The reason for the error number errorCode (errno): the suite's Spanish
// text for the usual file errors (no such file, permission denied, a
// folder, a full disk, a read-only file system, ...), else the system's.
LURIEN_RTL_EXPORT QString systemErrorText(int errorCode);

// The reason the last operation of a Qt file failed: its errorString() in
// Spanish when it is the system's text of one of the usual errors, else as
// Qt wrote it.
LURIEN_RTL_EXPORT QString fileErrorText(const QFileDevice &file);

} // namespace rtl
