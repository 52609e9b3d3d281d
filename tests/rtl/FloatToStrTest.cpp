/*
 * Fixes the text that floatToStr and floatToStrF produce for a double. floatToStr writes the
 * general form with fifteen significant digits, while floatToStrF also takes a format, a precision
 * and a digit count. Decimal and thousands separators, the currency symbol and its layout come
 * from the FormatSettings passed in, so the same number is tried under invariant and Spanish
 * settings.
 */
#include <gtest/gtest.h>

#include "TextExpectations.h"
#include "rtl/Format.h"

#include <cmath>
#include <limits>

using rtl::FloatFormat;
using rtl::FormatSettings;

TEST(FloatToStr, GeneralFormWithFifteenDigits)
{
    const FormatSettings invariant;
    // The exponent form starts at 1E15 and again below 0.0001. Rounding to fifteen digits comes
    // before that choice: 999999999999999.9 rounds up to 1E15, while 999999999999999 keeps all its
    // digits. Negative zero loses its sign.
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1500, "1500"},
        {100, "100"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1234567.125, "1234567.125"},
        {999999999999999, "999999999999999"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {-1e15, "-1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e100, "1E100"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-5, "1E-5"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::nan(""), "NAN"},
        {HUGE_VAL, "INF"},
        {-HUGE_VAL, "-INF"},
    };
    for (const auto &c : cases)
        EXPECT_TEXT(rtl::floatToStr(c.value, invariant), QString::fromLatin1(c.expected))
            << c.value;
}

TEST(FloatToStr, UsesTheDecimalSeparatorAndNoGrouping)
{
    const FormatSettings es = FormatSettings::spanish();
    EXPECT_TEXT(rtl::floatToStr(1234.5, es), QStringLiteral("1234,5"));
    EXPECT_TEXT(rtl::floatToStr(1234567.25, es), QStringLiteral("1234567,25"));
    EXPECT_TEXT(rtl::floatToStr(1.5e-5, es), QStringLiteral("1,5E-5"));
    EXPECT_TEXT(rtl::floatToStr(-0.75, es), QStringLiteral("-0,75"));
}

TEST(FloatToStr, OtherRenderings)
{
    const FormatSettings invariant;
    FormatSettings es = FormatSettings::spanish();
    // digits counts the decimals in Fixed, Number and Currency but is the minimum number of
    // exponent digits in Exponent and General: 1234.5 with precision 3 and digits 2 gives
    // 1,23E+03. Fixed turns to exponent form when the integer part needs more digits than the
    // precision allows, as 1e20 does at 15. 1e17 has eighteen digits and still fits at 18.
    const struct {
        double value;
        FloatFormat format;
        int precision, digits;
        // Held by reference, so the settings objects declared above must outlive the table.
        const FormatSettings &settings;
        const char *expected;
    } cases[] = {
        {1234.567, FloatFormat::Fixed, 15, 2, invariant, "1234.57"},
        {-0.001, FloatFormat::Fixed, 15, 2, invariant, "0.00"},
        {0.5, FloatFormat::Fixed, 15, 0, invariant, "1"},
        {1e20, FloatFormat::Fixed, 15, 2, invariant, "1.00000000000000E+020"},
        {1e17, FloatFormat::Fixed, 18, 1, invariant, "100000000000000000.0"},
        {1234567.891, FloatFormat::Number, 15, 2, invariant, "1,234,567.89"},
        {1234567.891, FloatFormat::Number, 15, 2, es, "1.234.567,89"},
        {-999.5, FloatFormat::Number, 15, 0, invariant, "-1,000"},
        {1234.5, FloatFormat::Exponent, 15, 3, invariant, "1.23450000000000E+003"},
        {1234.5, FloatFormat::Exponent, 3, 2, es, "1,23E+03"},
        {0.00012, FloatFormat::Exponent, 2, 1, invariant, "1.2E-4"},
        {0, FloatFormat::Exponent, 3, 3, invariant, "0.00E+000"},
        {1e20, FloatFormat::General, 15, 3, invariant, "1E020"},
        {1234.5, FloatFormat::General, 3, 0, invariant, "1.23E3"},
        {1234.5, FloatFormat::Currency, 15, 2, es, "$ 1.234,50"},
        {-1234.5, FloatFormat::Currency, 15, 2, es, "-$ 1.234,50"},
        {-0.001, FloatFormat::Currency, 15, 2, es, "$ 0,00"},
    };
    for (const auto &c : cases)
        EXPECT_TEXT(rtl::floatToStrF(c.value, c.format, c.precision, c.digits, c.settings),
                    QString::fromLatin1(c.expected))
            << c.value << " " << int(c.format);
}

TEST(FloatToStr, CurrencyLayouts)
{
    FormatSettings s = FormatSettings::spanish();
    s.currencyString = QStringLiteral("€");
    // Indexed by currencyFormat: the symbol goes before or after the number, without a blank for 0
    // and 1, with one for 2 and 3.
    const char *positive[] = {"€1,50", "1,50€", "€ 1,50", "1,50 €"};
    for (int layout = 0; layout < 4; ++layout) {
        s.currencyFormat = layout;
        EXPECT_TEXT(rtl::floatToStrF(1.5, FloatFormat::Currency, 15, 2, s),
                    QString::fromUtf8(positive[layout]));
    }
    // Indexed by negCurrencyFormat, which alone places the symbol, the blank and the minus or
    // parentheses. currencyFormat is still 3 from the loop above, symbol last, yet layout 1 gives
    // "-€1,50" with the symbol in front.
    const char *negative[] = {"(€1,50)", "-€1,50",  "€-1,50",   "€1,50-",  "(1,50€)", "-1,50€",
                              "1,50-€",  "1,50€-",  "-1,50 €",  "-€ 1,50", "1,50 €-", "€ 1,50-",
                              "€ -1,50", "1,50- €", "(€ 1,50)", "(1,50 €)"};
    for (int layout = 0; layout < 16; ++layout) {
        s.negCurrencyFormat = layout;
        EXPECT_TEXT(rtl::floatToStrF(-1.5, FloatFormat::Currency, 15, 2, s),
                    QString::fromUtf8(negative[layout]));
    }
}
