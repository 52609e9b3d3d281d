// The platform's float renderings: general, exponent, fixed, number and
// currency.

#include "DecimalDigits.h"
#include "rtl/Format.h"

#include <cmath>

namespace rtl
{

namespace
{

// Caps the precision, and also the decimals of the fixed, number and currency forms.
constexpr int MaxPrecision = 18;

QString notANumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The zeros go between sign and number: 5 with alwaysSign and minDigits 3 gives "+005". A longer
// exponent is not cut.
QString exponentText(int exponent, bool alwaysSign, int minDigits)
{
    QString out;
    if (exponent < 0)
        out += u'-';
    else if (alwaysSign)
        out += u'+';
    out += QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
    return out;
}

// Puts the point after the first digit, "125" becoming "1.25"; a single digit gets no separator.
// digits must not be empty.
QString mantissa(const QByteArray &digits, QChar decimalSeparator)
{
    QString out(QLatin1Char(digits.at(0)));
    if (digits.size() > 1)
        out += decimalSeparator + QString::fromLatin1(digits.mid(1));
    return out;
}

QString generalText(double value, int precision, int digits, const FormatSettings &s)
{
    // The digits read as a fraction 0.ddd times ten to the exponent: 1234.5 has digits 12345 and
    // exponent 4. Scientific notation has one digit before the point, hence the exponent - 1
    // below.
    const DecimalDigits d = DecimalDigits::of(value, precision);
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    // 0.0001 has exponent -3 and is written out; 0.00001 has -4 and ends in E-5. Here `digits` is
    // the minimum width of the exponent, not a number of decimals.
    if (d.exponent > precision || d.exponent < -3)
        return out + mantissa(d.digits, s.decimalSeparator) + u'E' +
               exponentText(d.exponent - 1, false, digits);
    const QByteArray integer = d.integerDigits();
    out += integer.isEmpty() ? QStringLiteral("0") : QString::fromLatin1(integer);
    // For 1234.5 this is 5 - 4 = 1. Zero or less means a whole number, which gets no separator.
    const int decimals = int(d.digits.size()) - d.exponent;
    if (decimals > 0)
        out += s.decimalSeparator + QString::fromLatin1(d.fractionDigits(decimals));
    return out;
}

QString exponentFormText(double value, int precision, int digits, const FormatSettings &s)
{
    const DecimalDigits d = DecimalDigits::of(value, precision);
    const QByteArray shown = d.leadingDigits(precision);
    // Zero shows neither a minus sign nor an exponent other than 0.
    QString out = d.negative && !d.isZero() ? QStringLiteral("-") : QString();
    return out + mantissa(shown, s.decimalSeparator) + u'E' +
           exponentText(d.isZero() ? 0 : d.exponent - 1, true, digits);
}

// The unsigned amount with `decimals` decimals, grouped when asked; empty
// when the value needs the exponent form.
struct FixedParts {
    QString text;
    // Kept apart from the text so that a currency layout can place the sign itself.
    bool negative = false;
    bool tooLarge = false;
};

FixedParts fixedParts(double value, int precision, int decimals, bool grouped,
                      const FormatSettings &s)
{
    FixedParts parts;
    DecimalDigits d = DecimalDigits::of(value, qMin(precision, MeaningfulDigits));
    // More integer digits than the precision allows: 12345 has exponent 5 and does not fit
    // precision 4.
    if (d.exponent > precision) {
        parts.tooLarge = true;
        return parts;
    }
    // Rounding comes before the sign is decided, so -0.004 with two decimals is zero and loses its
    // minus.
    d.roundToDecimals(decimals);
    parts.negative = d.negative && !d.isZero();
    QByteArray integer = d.integerDigits();
    // A magnitude below 1 has no integer digits.
    if (integer.isEmpty())
        integer = "0";
    parts.text =
        grouped ? groupThousands(integer, s.thousandSeparator) : QString::fromLatin1(integer);
    if (decimals > 0)
        parts.text += s.decimalSeparator + QString::fromLatin1(d.fractionDigits(decimals));
    return parts;
}

// Places the amount and the currency string in one of the settings' layouts,
// written with "$" for the currency and "1" for the amount.
QString currencyText(const QString &amount, bool negative, const FormatSettings &s)
{
    static const char *const Positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char *const Negative[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                           "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                           "$ -1", "1- $", "($ 1)", "(1 $)"};
    // The setting is the index into the table, clamped to its ends, so the order of the entries
    // matters. A negCurrencyFormat of 8 picks "-1 $", which turns 5.00 and "EUR" into "-5.00 EUR".
    const char *layout = negative ? Negative[qBound(0, s.negCurrencyFormat, 15)]
                                  : Positive[qBound(0, s.currencyFormat, 3)];
    QString out;
    for (const char *c = layout; *c; ++c) {
        if (*c == '$')
            out += s.currencyString;
        else if (*c == '1')
            out += amount;
        else
            out += QLatin1Char(*c);
    }
    return out;
}

} // namespace

QString floatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings &settings)
{
    if (!std::isfinite(value))
        return notANumberText(value);
    precision = qBound(1, precision, MaxPrecision);
    switch (format) {
    case FloatFormat::General:
        return generalText(value, precision, qBound(0, digits, 4), settings);
    case FloatFormat::Exponent:
        return exponentFormText(value, precision, qBound(0, digits, 4), settings);
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency: {
        // For these three formats `digits` is the number of decimals; Fixed is the one that is not
        // grouped.
        const FixedParts parts = fixedParts(value, precision, qBound(0, digits, MaxPrecision),
                                            format != FloatFormat::Fixed, settings);
        // The fallback uses at least three exponent digits, whatever `digits` asked for, and drops
        // the currency string.
        if (parts.tooLarge)
            return exponentFormText(value, precision, 3, settings);
        if (format == FloatFormat::Currency)
            return currencyText(parts.text, parts.negative, settings);
        return parts.negative ? u'-' + parts.text : parts.text;
    }
    }
    // Reached only by a format value outside the enumeration.
    return QString();
}

QString floatToStr(double value, const FormatSettings &settings)
{
    return floatToStrF(value, FloatFormat::General, MeaningfulDigits, 0, settings);
}

} // namespace rtl
