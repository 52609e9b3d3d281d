#pragma once
// The file an export path names. A path in the suite's Windows form (with a
// drive letter, or "\" separators, as "c:\lurien\dozu\nm\wrk\ZOrvalt...")
// maps below the suite's root; any other path is used as given.
// rtl::InOutError for a suite path that has no place below the root.

#include <QString>

QString RutaArchivoExportacion(const QString &pStPathFile);
