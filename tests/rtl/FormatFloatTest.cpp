/*
 * Runs formatFloat over masks built from 0 and # placeholders, separators, quoted text, exponents
 * and sections split by semicolons. The sections serve positive, negative and zero values in that
 * order, and a fourth is ignored. Rounding comes before the section is chosen, so a small value
 * can end up in the zero section. An empty mask falls back to the general form, while NaN and
 * infinities come out as fixed words whatever the mask says.
 */
#include <gtest/gtest.h>

#include "TextExpectations.h"
#include "rtl/Format.h"

#include <cmath>
#include <limits>

using rtl::FormatSettings;

namespace
{

// Ties round away from zero on the decimal digits, not on the binary value: 1.005 is stored
// slightly below its decimal text but still gives 1.01 under "0.00", and -2.5 gives -3 under "0".
// A value rounded to zero loses its sign, so -0.001 gives "Cero" under "0.00;(0.00);Cero".
struct FloatCase {
    const char *pattern;
    double value;
    const char *expected;
};

// Under the invariant settings: "." decimals, "," thousands.
const FloatCase InvariantCases[] = {
    {"0", 0, "0"},
    {"0", 7, "7"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 1234.5, "1235"},
    {"0", 0.4, "0"},
    {"0", -0.4, "0"},
    {"0", 1e20, "100000000000000000000"},
    {"#", 0, ""},
    {"#", 7, "7"},
    {"#", 0.4, ""},
    {"00#", 7, "007"},
    {"00#", 0, "000"},
    {"00#", 1234, "1234"},
    {"#,#", 0, ""},
    {"#,#", 999, "999"},
    {"#,#", 1000, "1,000"},
    {"#,#", 1234567, "1,234,567"},
    {"#,###\" KB\"", 16384000, "16,384,000 KB"},
    {"#,###\" KB\"", 512, "512 KB"},
    {"#,##0.00", 1234.567, "1,234.57"},
    {"#,##0.00", 0, "0.00"},
    {"#,##0.00", -1234.5, "-1,234.50"},
    {"#,##0", -1234567.8, "-1,234,568"},
    {"0,000,000", 5, "0,000,005"},
    {"0.00", 0.005, "0.01"},
    {"0.00", 1.005, "1.01"},
    {"0.00", 2.675, "2.68"},
    {"0.00", 0.125, "0.13"},
    {"0.00", -0.125, "-0.13"},
    {"0.00", -0.001, "0.00"},
    {"0.00", 0.996, "1.00"},
    {"0.00", 9.995, "10.00"},
    {"#.##", 5, "5"},
    {"#.##", 0.5, ".5"},
    {"#.##", 0, ""},
    {"#.##", 1.255, "1.26"},
    {"0.0#", 1, "1.0"},
    {"0.0#", 1.5, "1.5"},
    {"0.0#", 1.456, "1.46"},
    {".00", 5.5, "5.50"},
    {".00", 0.5, ".50"},
    {"0.00;(0.00)", 5, "5.00"},
    {"0.00;(0.00)", -5, "(5.00)"},
    {"0.00;(0.00)", -0.001, "0.00"},
    {"0.00;(0.00);Cero", 0, "Cero"},
    {"0.00;(0.00);Cero", -0.001, "Cero"},
    {"0.00;(0.00);Cero", 0.001, "Cero"},
    {"0;;Nada", -5, "-5"},
    {"0;;Nada", 0, "Nada"},
    {"0;-0;0;ignored", -5, "-5"},
    {"\"a;b\"0;\"neg\"0", 5, "a;b5"},
    {"\"a;b\"0;\"neg\"0", -5, "neg5"},
    {"0.00E+00", 12345, "1.23E+04"},
    {"0.00E+00", 0.00012345, "1.23E-04"},
    {"0.00E+00", 0, "0.00E+00"},
    {"0.00E+00", -12345, "-1.23E+04"},
    {"0.00E+00", 9.999, "1.00E+01"},
    {"0.###E-0", 12345, "1.235E4"},
    {"0.###E-0", 0.0015, "1.5E-3"},
    {"00.0E+0", 12345, "12.3E+3"},
    {"0.0e+000", 12345, "1.2e+004"},
    {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
    {"'Total: '0", 42, "Total: 42"},
    {"0%", 50, "50%"},
    {"00-00", 1234, "12-34"},
    {"0-0", 1234, "123-4"},
    {"x", 5, "x"},
    {"", 1234.5, "1234.5"},
};

} // namespace

TEST(FormatFloat, InvariantPatterns)
{
    const FormatSettings invariant;
    // Digits that outnumber the placeholders go in at the first one, so 1234 under "0-0" gives
    // 123-4. An empty negative section falls back to the first with a minus sign: -5 under
    // "0;;Nada" gives -5.
    for (const FloatCase &c : InvariantCases)
        EXPECT_TEXT(rtl::formatFloat(QString::fromUtf8(c.pattern), c.value, invariant),
                    QString::fromUtf8(c.expected))
            << c.pattern << " of " << c.value;
}

TEST(FormatFloat, SeparatorsComeFromTheSettings)
{
    const FormatSettings es = FormatSettings::spanish();
    // In a mask '.' stands for the decimal point and ',' for grouping under all settings, and only
    // the characters written change: "#,##0.00" gives 1.234,50 here. Quoted text such as '1.000,5
    // = ' is copied without translation.
    const FloatCase cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,#", 1234567, "1.234.567"},
        {"#,###\" KB\"", 16384000, "16.384.000 KB"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0", 1234.5, "1235"},
        {"'1.000,5 = '0.0", 1000.5, "1.000,5 = 1000,5"},
    };
    for (const FloatCase &c : cases)
        EXPECT_TEXT(rtl::formatFloat(QString::fromUtf8(c.pattern), c.value, es),
                    QString::fromUtf8(c.expected))
            << c.pattern;
    FormatSettings noGrouping = es;
    // A null character as separator turns grouping off. It must not be written between the digits,
    // where it would lengthen the text unseen.
    noGrouping.thousandSeparator = QChar();
    EXPECT_TEXT(rtl::formatFloat(QStringLiteral("#,##0"), 1234567, noGrouping),
                QStringLiteral("1234567"));
}

TEST(FormatFloat, NonFiniteValues)
{
    // None of the next three values has digits to place, so the two decimals the mask asks for do
    // not appear.
    const FormatSettings invariant;
    EXPECT_TEXT(rtl::formatFloat(QStringLiteral("0.00"), std::nan(""), invariant),
                QStringLiteral("NAN"));
    EXPECT_TEXT(rtl::formatFloat(QStringLiteral("0.00"), HUGE_VAL, invariant),
                QStringLiteral("INF"));
    EXPECT_TEXT(rtl::formatFloat(QStringLiteral("0.00"), -HUGE_VAL, invariant),
                QStringLiteral("-INF"));
    // The largest double still renders every digit.
    EXPECT_EQ(
        rtl::formatFloat(QStringLiteral("0"), std::numeric_limits<double>::max(), invariant).size(),
        309);
}
