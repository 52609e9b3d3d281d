#include "FileError.h"

#include "rtl/Exception.h"

#include <cstring>

namespace rtl
{

QString systemErrorText(int errorCode)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in buffer.
    return QString::fromLocal8Bit(strerror_r(errorCode, buffer, sizeof buffer));
}

void raiseFileError(int errorCode, const QString &context)
{
    const QString systemText = systemErrorText(errorCode);
    throw InOutError(context.isEmpty() ? systemText : context + QLatin1Char(' ') + systemText,
                     errorCode);
}

} // namespace rtl
