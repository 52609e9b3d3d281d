#pragma once
// File version information: the twelve strings that each of our binaries
// carries in a note section (see cmake/LurienVersionInfo.cmake).

#include "rtl/RtlExport.h"

#include <QString>

namespace rtl
{

struct LURIEN_RTL_EXPORT VersionInfo {
    QString companyName;
    QString fileDescription;
    QString fileVersion;
    QString internalName;
    QString legalCopyright;
    QString legalTrademarks;
    QString originalFilename;
    QString productName;
    QString productVersion;
    QString comments;
    QString privateBuild;
    QString specialBuild;

    // The string of a key name ("CompanyName", "FileVersion", ..., "SpecialBuild",
    // compared without regard to case); "" for an unknown name.
    QString value(const QString &keyName) const;
};

// The version information of a file. OSError naming the file when it cannot
// be read or carries none.
LURIEN_RTL_EXPORT VersionInfo readVersionInfo(const QString &file);
// The version information of the loaded library or program holding address.
LURIEN_RTL_EXPORT VersionInfo readVersionInfoOfAddress(const void *address);
// "<internal name> <file version>" of the program or library holding
// address: what a program prints for --version.
LURIEN_RTL_EXPORT QString versionLine(const void *address);

} // namespace rtl
