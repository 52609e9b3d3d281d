/*
 * Builds the Spanish messages for files that cannot be created or opened, with paths in native
 * form, and throws InOutError with the system's code and reason.
 */
#include "FileError.h"

#include "rtl/Exception.h"

#include <QDir>

namespace rtl
{

QString cannotCreateFile(const QString &path)
{
    return QStringLiteral("No se puede crear el archivo %1").arg(QDir::toNativeSeparators(path));
}

QString cannotCreateHiddenFile(const QString &hidden, const QString &target)
{
    // Both paths go into one arg call, so a "%2" inside the first is not replaced.
    return QStringLiteral("No se puede crear el archivo oculto %1 (para %2)")
        .arg(QDir::toNativeSeparators(hidden), QDir::toNativeSeparators(target));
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
