/*
 * Collects a file's version strings and its modification time in one structure for display. The
 * version note is read first; if that throws, the caller gets no structure at all, not even the
 * date.
 */
#include "dialogs/UDlgDependInfoVersion.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/VersionInfo.h"

#include <QDateTime>
#include <QFileInfo>

TEXEVersionData LeerVersionArchivo(const QString &pStArchivo)
{
    const rtl::VersionInfo lInfo = rtl::readVersionInfo(pStArchivo);
    TEXEVersionData lDatos;
    lDatos.CompanyName = lInfo.companyName;
    lDatos.FileDescription = lInfo.fileDescription;
    lDatos.FileVersion = lInfo.fileVersion;
    lDatos.InternalName = lInfo.internalName;
    lDatos.LegalCopyright = lInfo.legalCopyright;
    lDatos.LegalTrademarks = lInfo.legalTrademarks;
    lDatos.OriginalFileName = lInfo.originalFilename;
    lDatos.ProductName = lInfo.productName;
    lDatos.ProductVersion = lInfo.productVersion;
    lDatos.Comments = lInfo.comments;
    lDatos.PrivateBuild = lInfo.privateBuild;
    lDatos.SpecialBuild = lInfo.specialBuild;

    const QDateTime lModificado = QFileInfo(pStArchivo).lastModified();
    // The time comes from the file system, not from the version note.
    if (lModificado.isValid())
        lDatos.DateModified = rtl::dateTimeToStr(rtl::DateTime::fromQDateTime(lModificado));
    return lDatos;
}
