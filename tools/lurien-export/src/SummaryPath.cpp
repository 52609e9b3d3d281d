#include "SummaryPath.h"

#include "RunnerError.h"

#include "export/DOrvaltRuta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace exportcli
{

namespace
{

// The path with its folder's links resolved, for a file that may not exist.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + u'/' + info.fileName();
}

bool sameFile(const QString &first, const QString &second)
{
    struct stat a, b;
    if (::stat(QFile::encodeName(first).constData(), &a) == 0 &&
        ::stat(QFile::encodeName(second).constData(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && !S_ISCHR(a.st_mode);
    return resolvedPath(first) == resolvedPath(second);
}

} // namespace

bool summaryIsOutput(const ExportOptions &options)
{
    if (options.summaryJson.isEmpty() || options.outPath.trimmed().isEmpty())
        return false;
    try {
        return sameFile(RutaArchivoExportacion(options.outPath), options.summaryJson);
    } catch (const rtl::Exception &) {
        return false; // an export path with no place is refused by the run itself
    }
}

void checkSummaryPath(const ExportOptions &options)
{
    if (summaryIsOutput(options))
        throw RunnerError(QStringLiteral("--summary-json no puede ser el archivo de --out (%1)")
                              .arg(options.summaryJson),
                          ExitRefused);
}

} // namespace exportcli
