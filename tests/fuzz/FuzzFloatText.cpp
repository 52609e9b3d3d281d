// Amounts as the export writes them and numbers as forms show them: finite
// doubles (eight bytes of the input each, after one byte that picks the
// precision and the decimals) rendered by floatToStr, floatToStrF and
// formatFloat with Spanish and with invariant settings must read back, with
// strToFloat, as the value to the digits they show.

#include "FuzzSupport.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// The text, without its thousands separators, read with the settings.
double readBack(QString text, const rtl::FormatSettings &settings, bool grouped)
{
    if (grouped)
        text.remove(settings.thousandSeparator);
    try {
        return rtl::strToFloat(text, settings);
    } catch (const rtl::ConversionError &) {
        FUZZ_CHECK(false, text);
    }
}

// significant: the digits the text keeps of the value; decimals: the places
// after the separator it keeps (-1: no such limit).
void expectNear(double value, const QString &text, double back, int significant, int decimals)
{
    double tolerance = std::abs(value) * std::pow(10.0, 1 - significant);
    if (decimals >= 0)
        tolerance += 0.51 * std::pow(10.0, -decimals);
    tolerance = std::max(tolerance, std::numeric_limits<double>::denorm_min());
    FUZZ_CHECK(std::abs(back - value) <= tolerance,
               text + QStringLiteral(" for %1").arg(value, 0, 'g', 17));
}

void renderings(double value, int precision, int digits, const rtl::FormatSettings &settings)
{
    using rtl::FloatFormat;
    const QString general = rtl::floatToStr(value, settings);
    expectNear(value, general, readBack(general, settings, false), 15, -1);

    const QString shortest =
        rtl::floatToStrF(value, FloatFormat::General, precision, digits, settings);
    expectNear(value, shortest, readBack(shortest, settings, false), precision, -1);
    const QString exponent =
        rtl::floatToStrF(value, FloatFormat::Exponent, precision, digits, settings);
    expectNear(value, exponent, readBack(exponent, settings, false), precision, -1);
    const bool fits = std::abs(value) < std::pow(10.0, std::min(precision, 15));
    for (const FloatFormat format : {FloatFormat::Fixed, FloatFormat::Number}) {
        const QString fixed = rtl::floatToStrF(value, format, precision, digits, settings);
        expectNear(value, fixed, readBack(fixed, settings, format == FloatFormat::Number),
                   std::min(precision, 15), fits ? digits : -1);
    }
    for (const char *pattern : {"0.00", "#,##0.00", "0.000E+00"}) {
        const QString text = rtl::formatFloat(QString::fromLatin1(pattern), value, settings);
        const bool scientific = std::strchr(pattern, 'E') != nullptr;
        expectNear(value, text, readBack(text, settings, pattern[0] == '#'), scientific ? 4 : 15,
                   scientific ? -1 : 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 + sizeof(double))
        return 0;
    const int precision = 1 + data[0] % 18;
    const int digits = (data[0] / 18) % 5;
    static const rtl::FormatSettings spanish = rtl::FormatSettings::spanish();
    static const rtl::FormatSettings invariant;
    for (std::size_t at = 1; at + sizeof(double) <= size && at < 1 + 16 * sizeof(double);
         at += sizeof(double)) {
        double value;
        std::memcpy(&value, data + at, sizeof value);
        // Past 1E308 the shown digits round to more than the largest double,
        // which no text reads back as.
        if (!std::isfinite(value) || std::abs(value) > 1e308)
            continue;
        renderings(value, precision, digits, spanish);
        renderings(value, precision, digits, invariant);
    }
    return 0;
}
