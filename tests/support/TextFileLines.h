#pragma once

// The lines of a text file as the export writes them, read back through the
// run-time library's reader in the file's code page (without line ends).

#include "rtl/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport
{

inline QStringList fileLines(const QString &path, const QByteArray &codePage = "windows-1252")
{
    rtl::TextFileReader reader;
    reader.open(path, codePage);
    QStringList lines;
    QString line;
    while (reader.readLine(line))
        lines << line;
    return lines;
}

} // namespace testsupport
