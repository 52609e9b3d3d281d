#include "rtl/Currency.h"

#include "rtl/Exception.h"

#include <cmath>

namespace rtl
{

bool Currency::tryFromDouble(double value, Currency &out)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double scaledValue = std::nearbyint(value * double(scale));
    // 2^63 is the first value outside the range; NaN fails both tests.
    if (!(scaledValue >= -9223372036854775808.0 && scaledValue < 9223372036854775808.0))
        return false;
    out.scaled = qint64(scaledValue);
    return true;
}

Currency Currency::fromDouble(double value)
{
    Currency result;
    if (!tryFromDouble(value, result))
        throw ConversionError(QStringLiteral("'%1' no es un valor monetario válido").arg(value));
    return result;
}

} // namespace rtl
