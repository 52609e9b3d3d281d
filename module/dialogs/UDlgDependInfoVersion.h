#pragma once
// The version information of one file as the linked-libraries dialog shows
// it: the twelve strings of its version note and its last-write time.

#include <QString>

struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
    // Last-write time as date-time text in the current format; empty when the
    // file's time cannot be read.
    QString DateModified;
};

// rtl::OSError when the file cannot be read or carries no version note.
TEXEVersionData LeerVersionArchivo(const QString &pStArchivo);
