#include "FileError.h"

#include "rtl/Exception.h"

#include <cstring>

namespace rtl
{

void raiseFileError(int errorCode, const QString &context)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in buffer.
    const QString systemText = QString::fromLocal8Bit(strerror_r(errorCode, buffer, sizeof buffer));
    throw InOutError(context.isEmpty() ? systemText : context + QLatin1Char(' ') + systemText,
                     errorCode);
}

} // namespace rtl
