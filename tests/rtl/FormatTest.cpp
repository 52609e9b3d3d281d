/*
 * Checks a printf-like formatter through tables of format text, arguments and expected result. The
 * first table uses default settings and the second Spanish ones, which change the separators and
 * the currency text. The third holds formats that do not fit their arguments and compares the
 * whole error message. Arguments carry their type, so a directive is matched against it and not
 * converted.
 */
#include <gtest/gtest.h>

#include "TextExpectations.h"
#include "rtl/Format.h"

#include <vector>

using rtl::FormatArg;
using rtl::FormatSettings;

namespace
{

struct FormatCase {
    const char *fmt;
    std::vector<FormatArg> args;
    const char *expected;
};

QString formatted(const FormatCase &c, const FormatSettings &settings)
{
    return rtl::format(QString::fromUtf8(c.fmt), c.args, settings);
}

} // namespace

TEST(Format, Directives)
{
    // Default-constructed settings use a decimal point and a thousands comma, whatever the
    // process-wide settings are.
    const FormatSettings invariant;
    // Precision counts digits without the sign, so %.3d of -7 gives -007. Unsigned and hex output
    // keep the argument's width: -1 is FFFFFFFF as an int and sixteen F's as a qint64. An index
    // moves the position for what follows: in "%1:s %0:s %s" the last directive continues after
    // argument 0 and takes argument 1, giving "b a b". A star takes its number from the argument
    // before the value. Halves round away from zero, 2.5 to 3, and a result that rounds to zero
    // loses its minus sign.
    const FormatCase cases[] = {
        {"%d", {42}, "42"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.3d", {7}, "007"},
        {"%.3d", {-7}, "-007"},
        {"%.1d", {1234}, "1234"},
        {"%d", {qint64(1) << 40}, "1099511627776"},
        {"%D", {5}, "5"},
        {"%u", {-1}, "4294967295"},
        {"%u", {qint64(-1)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%.4x%.4x", {0x0C0A, 0x04E4}, "0C0A04E4"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%X", {qint64(-1)}, "FFFFFFFFFFFFFFFF"},
        {"%s", {"abc"}, "abc"},
        {"%.2s|%5s|%-5s|", {"abc", "abc", "abc"}, "ab|  abc|abc  |"},
        {"%s%s_%s%s", {"/tmp/", "report", "001", ".txt"}, "/tmp/report_001.txt"},
        {"%s-%s", {QChar(u'ñ'), 'y'}, "ñ-y"},
        {"%s", {QStringLiteral("Año")}, "Año"},
        {"%f", {1234.5678}, "1234.57"},
        {"%.0f", {2.5}, "3"},
        {"%.3f", {-0.0004}, "0.000"},
        {"%8.2f|", {3.14159}, "    3.14|"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-1234.5}, "-1,235"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-1234.5}, "-1.23E+003"},
        {"%g", {1234.5}, "1234.5"},
        {"%g", {1e20}, "1E020"},
        {"%.3g", {0.5}, "0.5"},
        {"%p", {reinterpret_cast<const void *>(quintptr(0xABC))}, "0000000000000ABC"},
        {"%d %%", {42}, "42 %"},
        {"100%%", {}, "100%"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%0:s%0:s", {"x"}, "xx"},
        {"%*d|", {5, 42}, "   42|"},
        {"%-*s|", {4, "ab"}, "ab  |"},
        {"%.*f", {1, 2.25}, "2.3"},
        {"sin directivas", {}, "sin directivas"},
    };
    for (const FormatCase &c : cases)
        EXPECT_TEXT(formatted(c, invariant), c.expected) << c.fmt;
}

TEST(Format, NumbersFollowTheSettings)
{
    // Only the n, m and f directives follow the separators; %d prints 1234567 without grouping.
    const FormatSettings es = FormatSettings::spanish();
    const FormatCase cases[] = {
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%m", {1234.5}, "$ 1.234,50"},
        {"%m", {-1234.5}, "-$ 1.234,50"},
        {"%.0m", {1234.5}, "$ 1.235"},
        {"%f", {0.5}, "0,50"},
        {"%d", {1234567}, "1234567"},
    };
    for (const FormatCase &c : cases)
        EXPECT_TEXT(formatted(c, es), c.expected) << c.fmt;
}

TEST(Format, MismatchesAndMissingArguments)
{
    // The %1 is filled by QString::arg with the complete format text, not just the directive at
    // fault.
    const char *invalid = "El formato '%1' no es válido o no corresponde al argumento";
    const char *missing = "No hay argumento para el formato '%1'";
    // No type is converted: %f refuses the integer 5 and %s refuses a number. Indexes start at 0,
    // so %1:d with one argument has none to take; in %*d with {5} the 5 is used up as the width
    // and the value is missing.
    const FormatCase cases[] = {
        {"%d", {"x"}, invalid}, {"%d", {1.5}, invalid}, {"%s", {5}, invalid},
        {"%f", {5}, invalid},   {"%p", {5}, invalid},   {"%y", {5}, invalid},
        {"abc%", {}, invalid},  {"%5", {5}, invalid},   {"%*d", {"x", 5}, invalid},
        {"%.", {5}, invalid},   {"%d", {}, missing},    {"%s %s", {"a"}, missing},
        {"%1:d", {1}, missing}, {"%*d", {5}, missing},
    };
    const FormatSettings invariant;
    // If nothing is raised, the helper returns "no error", which matches no expected text.
    for (const FormatCase &c : cases)
        EXPECT_EQ(conversionErrorOf([&] { formatted(c, invariant); }),
                  utf8(QString::fromUtf8(c.expected).arg(QString::fromLatin1(c.fmt))))
            << c.fmt;
}

TEST(Format, InitializerListAndProcessSettings)
{
    // Without a settings argument the process-wide ones apply; neither directive here depends on
    // them.
    EXPECT_TEXT(rtl::format(QStringLiteral("%s=%d"), {"n", 3}), "n=3");
}
