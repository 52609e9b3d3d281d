#pragma once
// The file an export path names. A path in the suite's Windows form (with a
// drive letter, or "\" separators, as "c:\lurien\dozu\nm\wrk\ZOrvalt...")
// maps below the suite's root; any other path is used as given.
// rtl::InOutError for a suite path that has no place below the root.

#include "rtl/DateTime.h"

#include <QString>

QString RutaArchivoExportacion(const QString &pStPathFile);

// The name of the file the export proposes for a run at pDtMomento, as the
// form shows it and a scheduled run writes it: ZOrvalt<yyyymmddhhnnss>.csv.
QString NombreArchivoPropuesto(const rtl::DateTime &pDtMomento);
