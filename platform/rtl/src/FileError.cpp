#include "FileError.h"

#include "rtl/Exception.h"

#include <QDir>

namespace rtl
{

QString cannotCreateFile(const QString &path)
{
    return QStringLiteral("No se puede crear el archivo %1").arg(QDir::toNativeSeparators(path));
}

QString cannotOpenFile(const QString &path)
{
    return QStringLiteral("No se puede abrir el archivo %1").arg(QDir::toNativeSeparators(path));
}

void raiseFileError(int errorCode, const QString &context)
{
    const QString reason = systemErrorText(errorCode);
    throw InOutError(context.isEmpty() ? reason : context + QStringLiteral(": ") + reason,
                     errorCode);
}

} // namespace rtl
