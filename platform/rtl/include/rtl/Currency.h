#pragma once
// The fixed-point currency type: a 64-bit integer holding the value times
// 10000 (four decimals), as COM's currency is.

#include "rtl/RtlExport.h"

#include <QtGlobal>
#include <compare>

namespace rtl
{

struct LURIEN_RTL_EXPORT Currency {
    qint64 scaled = 0; // value * 10000

    static constexpr qint64 scale = 10000;

    // Rounds to four decimals, halves to even. ConversionError when the value
    // is not a number or lies outside the type's range.
    static Currency fromDouble(double value);
    static bool tryFromDouble(double value, Currency &out);
    double toDouble() const { return double(scaled) / double(scale); }

    friend constexpr auto operator<=>(Currency, Currency) = default;
};

} // namespace rtl
