#pragma once
// The suite's folders. The original root folder "c:\Lurien" is the folder
// named by LURIEN_ROOT (default ~/Lurien); a Windows-style path below it maps
// below that root, each existing component matched without regard to case.

#include "rtl/RtlExport.h"

#include <QString>

namespace rtl
{

// The suite's root folder, without a trailing "/".
LURIEN_RTL_EXPORT QString suiteRoot();

// Maps a suite path to a file-system path:
// - "c:\Lurien\Version\Textos.ini" (drive and root in any case) maps below
//   suiteRoot(), "\" becoming "/";
// - a relative path ("Consultas\X\SQL001.zqb") maps below suiteRoot() too;
// - an absolute path of this system ("/tmp/x") is kept, its existing
//   components matched without regard to case.
// Each existing component is matched without regard to case; missing ones
// keep their given spelling. ".." never climbs above the root. A path on
// another drive, or elsewhere on drive c:, has no counterpart here and raises
// InOutError.
LURIEN_RTL_EXPORT QString suitePath(const QString &windowsStylePath);

// Matches each component of an absolute or relative path to an existing
// entry of the same name without regard to case (an exact match wins);
// components from the first missing one on keep their spelling. "." and ".."
// are resolved first.
LURIEN_RTL_EXPORT QString resolveCaseInsensitive(const QString &path);

} // namespace rtl
