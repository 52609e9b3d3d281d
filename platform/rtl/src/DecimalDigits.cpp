/*
 * Expands a double into decimal digits and an exponent, then rounds and cuts that text, so the
 * rounding is done on digits and not in binary. DecimalDigits::of builds the value, roundKeeping
 * shortens it and strips trailing zeros, and the digit getters pad those zeros back. The getters
 * do not round, so rounding has to come first.
 */
#include "DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rtl
{

namespace
{
// Enough correctly rounded digits that rounding to 18 of them half away
// from zero decides every tie the way the exact binary value does.
constexpr int ExpansionDigits = 40;
} // namespace

DecimalDigits DecimalDigits::of(double value, int significant)
{
    DecimalDigits result;
    result.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Zero and non-finite values leave digits empty, with the sign still recorded.
    if (magnitude == 0 || !std::isfinite(magnitude))
        return result;
    char buffer[80];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, ExpansionDigits)
                         .ptr;
    // d.ddd...e[+-]xx
    const char *exponentMark = std::find(buffer, end, 'e');
    result.digits.append(buffer[0]);
    result.digits.append(buffer + 2, exponentMark - buffer - 2);
    // The buffer has no terminating NUL: read the exponent within [mark, end).
    const char *exponentText = exponentMark + 1;
    // from_chars does not accept a leading plus sign.
    if (exponentText != end && *exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, end, exponent);
    // The point moves before the first digit: 2.675 is printed with exponent 0 and stored as
    // "2675" with exponent 1.
    result.exponent = exponent + 1;
    result.roundKeeping(significant);
    return result;
}

void DecimalDigits::roundKeeping(int count)
{
    if (count >= digits.size()) {
        while (digits.endsWith('0'))
            digits.chop(1);
        return;
    }
    // The rounding place lies beyond a zero ahead of the first digit, as for 0.04 at no decimals,
    // so the result is zero.
    if (count < 0) {
        digits.clear();
        return;
    }
    const bool roundUp = digits.at(count) >= '5';
    digits.truncate(count);
    if (roundUp) {
        int i = count - 1;
        while (i >= 0 && digits.at(i) == '9')
            digits[i--] = '0';
        if (i >= 0) {
            digits[i] = char(digits.at(i) + 1);
        } else {
            // The carry ran past the first digit: 9.99 at one decimal turns "99" into "00", then
            // "100" with exponent 2, which is 10. With count 0, 0.6 becomes 1 the same way.
            digits.prepend('1');
            ++exponent;
        }
    }
    while (digits.endsWith('0'))
        digits.chop(1);
}

QByteArray DecimalDigits::integerDigits() const
{
    return exponent > 0 ? leadingDigits(exponent) : QByteArray();
}

QByteArray DecimalDigits::fractionDigits(int count) const
{
    QByteArray result;
    result.reserve(count);
    for (int k = 0; k < count; ++k) {
        // Negative for zeros right after the point: 0.05 has exponent -1, so two decimals read
        // indexes -1 and 0 and give "05".
        const int index = exponent + k; // digit index of the k-th decimal
        result.append(index >= 0 && index < digits.size() ? digits.at(index) : '0');
    }
    return result;
}

QByteArray DecimalDigits::leadingDigits(int count) const
{
    QByteArray result = digits.left(count);
    if (result.size() < count)
        result.append(count - result.size(), '0');
    return result;
}

QString groupThousands(const QByteArray &digits, QChar separator)
{
    QString out;
    const qsizetype length = digits.size();
    for (qsizetype j = 0; j < length; ++j) {
        out += QLatin1Char(digits.at(j));
        const qsizetype remaining = length - 1 - j;
        // Counts the digits still to come, so "1234567" is split after the 1 and after the 4.
        if (!separator.isNull() && remaining > 0 && remaining % 3 == 0)
            out += separator;
    }
    return out;
}

} // namespace rtl
