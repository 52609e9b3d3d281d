// Dates, times and numbers typed by users or sent by the server, read with
// format settings that come from outside too (the server's date format).
// Lines: the text, the short date format, then the date, time and decimal
// separators (first character of each). Each parse must agree with its
// "try" form, and a date that parses must render with the pattern.

#include "FuzzSupport.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Variant.h"

#include <cmath>

namespace
{

rtl::FormatSettings settingsFrom(const fuzz::Lines &lines)
{
    rtl::FormatSettings settings = rtl::FormatSettings::spanish();
    if (!lines.at(1).isEmpty())
        settings.shortDateFormat = lines.at(1);
    if (!lines.at(2).isEmpty())
        settings.dateSeparator = lines.at(2).front();
    if (!lines.at(3).isEmpty())
        settings.timeSeparator = lines.at(3).front();
    if (!lines.at(4).isEmpty())
        settings.decimalSeparator = lines.at(4).front();
    return settings;
}

// parse raises ConversionError exactly when tryParse answers false, and
// both give the same value otherwise.
template <typename T, typename Parse, typename TryParse>
void agree(const QString &text, Parse parse, TryParse tryParse)
{
    T tried{};
    const bool ok = tryParse(tried);
    try {
        const T parsed = parse();
        FUZZ_CHECK(ok, text);
        FUZZ_CHECK(parsed == tried || (parsed != parsed && tried != tried), text);
    } catch (const rtl::ConversionError &) {
        FUZZ_CHECK(!ok, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Lines lines(data, size);
    const QString text = lines.at(0);
    const rtl::FormatSettings settings = settingsFrom(lines);

    agree<rtl::DateTime>(
        text, [&] { return rtl::strToDate(text, settings); },
        [&](rtl::DateTime &out) { return rtl::tryStrToDate(text, out, settings); });
    agree<rtl::DateTime>(
        text, [&] { return rtl::strToTime(text, settings); },
        [&](rtl::DateTime &out) { return rtl::tryStrToTime(text, out, settings); });
    agree<rtl::DateTime>(
        text, [&] { return rtl::strToDateTime(text, settings); },
        [&](rtl::DateTime &out) { return rtl::tryStrToDateTime(text, out, settings); });
    agree<int>(
        text, [&] { return rtl::strToInt(text); },
        [&](int &out) { return rtl::tryStrToInt(text, out); });
    agree<qint64>(
        text, [&] { return rtl::strToInt64(text); },
        [&](qint64 &out) { return rtl::tryStrToInt64(text, out); });
    agree<double>(
        text, [&] { return rtl::strToFloat(text, settings); },
        [&](double &out) { return rtl::tryStrToFloat(text, out, settings); });

    rtl::DateTime moment;
    if (rtl::tryStrToDateTime(text, moment, settings)) {
        try {
            rtl::formatDateTime(settings.shortDateFormat, moment, settings);
            rtl::dateTimeToStr(moment, settings);
        } catch (const rtl::ConversionError &) {
        }
    }
    double number = 0;
    if (rtl::tryStrToFloat(text, number, settings) && std::isfinite(number))
        rtl::floatToStr(number, settings);

    // Texts in variants convert with the process-wide settings.
    const rtl::Variant value(text);
    for (const auto &convert :
         {+[](const rtl::Variant &v) { v.toDouble(); }, +[](const rtl::Variant &v) { v.toInt(); },
          +[](const rtl::Variant &v) { v.toDateTime(); }}) {
        try {
            convert(value);
        } catch (const rtl::Exception &) {
        }
    }
    return 0;
}
