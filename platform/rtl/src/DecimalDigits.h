#pragma once
// A double's magnitude as decimal digits, rounded half away from zero: the
// common ground of every float rendering (general, fixed, patterns).

#include <QByteArray>
#include <QString>

namespace rtl
{

// A double carries 15 meaningful decimal digits; renderings round there
// first, so 2.675 shows as 2.68 at two decimals.
constexpr int MeaningfulDigits = 15;

// value = 0.d1 d2 ... dn x 10^exponent; `digits` has no leading or trailing
// zeros and is empty for zero.
struct DecimalDigits {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;

    // Finite values only; rounded to `significant` digits.
    static DecimalDigits of(double value, int significant);

    bool isZero() const { return digits.isEmpty(); }
    void roundToSignificant(int count) { roundKeeping(count); }
    void roundToDecimals(int decimals) { roundKeeping(exponent + decimals); }

    // The digits left of the decimal point ("" below 1).
    QByteArray integerDigits() const;
    // Exactly `count` digits right of the decimal point.
    QByteArray fractionDigits(int count) const;
    // `count` digits from the most significant one, padded with zeros.
    QByteArray leadingDigits(int count) const;

private:
    void roundKeeping(int count);
};

// `digits` with a thousands separator between every three digits from the
// right; no separator when `separator` is null.
QString groupThousands(const QByteArray &digits, QChar separator);

} // namespace rtl
