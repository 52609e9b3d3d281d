// Amounts whose decimal exponent matters, rendered with the stack below the
// renderer filled with digits first: a reader that runs past the end of its
// digit buffer then picks up those digits and shows a wrong exponent (the
// fault once turned 4091977.96 into "4.09197796E60"). Run under the asan
// preset and under valgrind's memcheck, which sees reads of stack bytes that
// were never written.

#include <gtest/gtest.h>

#include "ScopedFormatSettings.h"
#include "rtl/Format.h"

#include <cstring>

namespace
{

// Leaves digits in the stack area the next call will reuse.
[[gnu::noinline]] void paintStackWithDigits()
{
    volatile char area[8192];
    for (size_t i = 0; i < sizeof area; ++i)
        area[i] = char('0' + i % 10);
}

struct AmountCase {
    double value;
    const char *general;
    const char *fixed2;
};

const AmountCase AmountCases[] = {
    {4091977.96, "4091977.96", "4091977.96"},
    {0.01, "0.01", "0.01"},
    {0.5, "0.5", "0.50"},
    {9.99, "9.99", "9.99"},
    {10, "10", "10.00"},
    {99.995, "99.995", "100.00"},
    {123456789.12, "123456789.12", "123456789.12"},
    {999999999999.99, "999999999999.99", "999999999999.99"},
    {-4091977.96, "-4091977.96", "-4091977.96"},
    {1e-5, "1E-5", "0.00"},
    {1e15, "1E15", nullptr},
    {1e14, "100000000000000", "100000000000000.00"},
    {1.5e-10, "1.5E-10", "0.00"},
    {1.2345e100, "1.2345E100", nullptr},
    {6.02e-100, "6.02E-100", "0.00"},
};

TEST(FloatDigitsTest, AmountsKeepTheirExponentWhateverTheStackHolds)
{
    ScopedFormatSettings invariant{rtl::FormatSettings()};
    for (const AmountCase &c : AmountCases) {
        SCOPED_TRACE(c.general);
        paintStackWithDigits();
        EXPECT_EQ(rtl::floatToStr(c.value).toStdString(), c.general);
        if (c.fixed2) {
            paintStackWithDigits();
            EXPECT_EQ(rtl::floatToStrF(c.value, rtl::FloatFormat::Fixed, 15, 2).toStdString(),
                      c.fixed2);
            paintStackWithDigits();
            EXPECT_EQ(rtl::formatFloat(QStringLiteral("0.00"), c.value).toStdString(), c.fixed2);
        }
    }
}

} // namespace
