/*
 * Sorts export paths by their spelling alone and builds timestamped file names.
 */
#include "export/DOrvaltRuta.h"

#include "rtl/Format.h"
#include "rtl/Paths.h"

QString RutaArchivoExportacion(const QString &pStPathFile)
{
    // The size test comes first so that at() stays in range for an empty path.
    const bool lBoUnidad =
        pStPathFile.size() >= 2 && pStPathFile.at(0).isLetter() && pStPathFile.at(1) == u':';
    if (lBoUnidad || pStPathFile.contains(u'\\'))
        return rtl::suitePath(pStPathFile);
    return pStPathFile;
}

QString NombreArchivoPropuesto(const rtl::DateTime &pDtMomento)
{
    // Minutes are nn, since mm is the month.
    return QStringLiteral("ZOrvalt") +
           rtl::formatDateTime(QStringLiteral("yyyymmddhhnnss"), pDtMomento) +
           QStringLiteral(".csv");
}
