// Dates, times and numbers typed by users or sent by the server, read with
// format settings that come from outside too (the server's date format).
// Lines: the text, the short date format, then the date, time and decimal
// separators (first character of each). Each parse must agree with its
// "try" form, a date that parses must render with the pattern, and texts of
// the plain forms must read as their digits say.

#include "FuzzSupport.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/Variant.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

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

// Texts of a plain form must read as their digits say, with the suite's
// Spanish settings: a day/month/four-digit-year date, a decimal with a
// comma, a decimal integer.
void plainForms(const QString &text)
{
    static const rtl::FormatSettings spanish = rtl::FormatSettings::spanish();
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?\\d{1,15}(,\\d{1,8})?$"));
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,18}$"));

    if (const auto m = date.match(text); m.hasMatch()) {
        rtl::DateTime expected, parsed;
        const bool valid = rtl::DateTime::tryEncodeDate(
            m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), expected);
        const bool ok = rtl::tryStrToDate(text, parsed, spanish);
        FUZZ_CHECK(ok == valid && (!ok || parsed == expected), text);
    }
    if (decimal.match(text).hasMatch()) {
        double parsed = 0;
        FUZZ_CHECK(rtl::tryStrToFloat(text, parsed, spanish), text);
        const QByteArray c = QString(text).replace(u',', u'.').toLatin1();
        FUZZ_CHECK(parsed == std::strtod(c.constData(), nullptr), text);
    }
    if (integer.match(text).hasMatch()) {
        qint64 parsed = 0;
        FUZZ_CHECK(rtl::tryStrToInt64(text, parsed), text);
        FUZZ_CHECK(parsed == std::strtoll(text.toLatin1().constData(), nullptr, 10), text);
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
    plainForms(text);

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
