/*
 * Checks the conversions between text and numbers, in both directions, for 32-bit and 64-bit
 * integers, hexadecimal and floating point. Most tests run a table of texts through the raising,
 * trying and defaulting variants and name the failing text. Nothing is shared between them: float
 * conversions receive their format settings as an argument.
 */
#include <gtest/gtest.h>

#include "TextExpectations.h"
#include "rtl/Format.h"

#include <limits>

using rtl::FormatSettings;

TEST(Convert, TextToInteger)
{
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"123", 123},
        {"  -45", -45},
        {"+7", 7},
        {"007", 7},
        {"$FF", 255},
        {"0x1f", 31},
        {"X10", 16},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<int>::min()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rtl::strToInt(QString::fromLatin1(c.text)), c.expected) << c.text;
        // Hexadecimal fills the sign bit at 32 bits but not at 64: "$FFFFFFFF" is -1 as int and
        // 4294967295 as qint64. The cast through quint32 derives the second value from the first.
        EXPECT_EQ(rtl::strToInt64(QString::fromLatin1(c.text)), c.text[0] == '$' && c.expected < 0
                                                                    ? qint64(quint32(c.expected))
                                                                    : qint64(c.expected))
            << c.text;
    }
}

TEST(Convert, RejectsWhatIsNoInteger)
{
    // Blanks may lead but not trail: "  -45" is read above, "12 " is refused. "$1FFFFFFFF" needs
    // 33 bits.
    for (const char *text : {"", " ", "abc", "12 ", "1.5", "1e3", "12abc", "- 5", "$", "0x", "+",
                             "2147483648", "-2147483649", "$1FFFFFFFF", "\xd9\xa3"}) {
        SCOPED_TRACE(text);
        // A failed try must leave the variable as it was, hence a start value no conversion here
        // yields.
        int out = 99;
        EXPECT_FALSE(rtl::tryStrToInt(QString::fromUtf8(text), out));
        EXPECT_EQ(out, 99);
        EXPECT_EQ(rtl::strToIntDef(QString::fromUtf8(text), -3), -3);
    }
    EXPECT_EQ(conversionErrorOf([] { rtl::strToInt(QStringLiteral("abc")); }),
              "'abc' no es un valor entero válido");
}

TEST(Convert, TextToInt64)
{
    EXPECT_EQ(rtl::strToInt64(QStringLiteral("9223372036854775807")),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(rtl::strToInt64(QStringLiteral("-9223372036854775808")),
              std::numeric_limits<qint64>::min());
    EXPECT_EQ(rtl::strToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    EXPECT_EQ(rtl::strToInt64(QStringLiteral("4294967296")), qint64(1) << 32);
    EXPECT_THROW(rtl::strToInt64(QStringLiteral("9223372036854775808")), rtl::ConversionError);
    // Sixteen hexadecimal digits fill 64 bits and may wrap to -1; a seventeenth raises.
    EXPECT_THROW(rtl::strToInt64(QStringLiteral("$1FFFFFFFFFFFFFFFF")), rtl::ConversionError);
    EXPECT_EQ(rtl::strToInt64Def(QStringLiteral("x"), 5), 5);
}

TEST(Convert, IntegerToText)
{
    EXPECT_TEXT(rtl::intToStr(-42), "-42");
    EXPECT_TEXT(rtl::intToStr(std::numeric_limits<qint64>::min()), "-9223372036854775808");
    EXPECT_TEXT(rtl::intToHex(255, 4), "00FF");
    // The width is a minimum: five digits stay five. For negatives the argument's type sets the
    // length, 8 digits for int and 16 for qint64.
    EXPECT_TEXT(rtl::intToHex(0xABCDE, 2), "ABCDE");
    EXPECT_TEXT(rtl::intToHex(0, 0), "0");
    EXPECT_TEXT(rtl::intToHex(-1, 2), "FFFFFFFF");
    EXPECT_TEXT(rtl::intToHex(qint64(-1), 2), "FFFFFFFFFFFFFFFF");
}

TEST(Convert, TextToFloat)
{
    const FormatSettings es = FormatSettings::spanish();
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"1234,5", 1234.5}, {" -0,25 ", -0.25}, {"1E3", 1000}, {"1,5e-3", 0.0015}, {",5", 0.5},
        {"5,", 5},          {"+2", 2},          {"0", 0},      {"1e-400", 0},      {"007", 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtl::strToFloat(QString::fromLatin1(c.text), es), c.expected) << c.text;
    // With the Spanish comma a point is refused, even as thousands separator. Too large a value,
    // 1e400, fails, whereas 1e-400 above quietly becomes 0.
    for (const char *text : {"1.5", "1.234,5", "", " ", "abc", "1e", "1e+", "1e400", "--1", "1,2,3",
                             "inf", "nan", "1 2", ",", "e5"}) {
        SCOPED_TRACE(text);
        double out = 99;
        EXPECT_FALSE(rtl::tryStrToFloat(QString::fromLatin1(text), out, es));
        EXPECT_EQ(out, 99);
        EXPECT_EQ(rtl::strToFloatDef(QString::fromLatin1(text), -1, es), -1);
    }
    const FormatSettings invariant;
    EXPECT_EQ(rtl::strToFloat(QStringLiteral("1.5"), invariant), 1.5);
    double unused;
    EXPECT_FALSE(rtl::tryStrToFloat(QStringLiteral("1,5"), unused, invariant));
    EXPECT_EQ(conversionErrorOf([&] { rtl::strToFloat(QStringLiteral("x"), es); }),
              "'x' no es un valor de punto flotante válido");
}

TEST(Convert, FloatTextReadsBack)
{
    const FormatSettings es = FormatSettings::spanish();
    for (const double v : {1234.5, 0.1, -0.3, 1e-10, 123456789012345.0, 1.5e300, -7.25e-200}) {
        SCOPED_TRACE(v);
        // Compared exactly, so the text must carry enough digits to restore the same double.
        EXPECT_EQ(rtl::strToFloat(rtl::floatToStr(v, es), es), v);
    }
}
