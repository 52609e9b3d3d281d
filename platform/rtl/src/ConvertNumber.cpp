// Integers and floats to text and back.

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <charconv>
#include <limits>

namespace rtl
{

namespace
{

// Gives 0 to 15 for an ASCII digit or letter in either case, and -1 for other characters,
// including digits of other scripts. Decimal parsing uses it too, so parseInteger must still
// reject a digit that is not below its base.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Leading blanks, a sign, then decimal digits or a hexadecimal number after
// "$", "0x" or "x", and nothing after. Decimal values must fit the signed
// range of `bits`; hexadecimal ones fill all the bits (so "$FFFFFFFF" is -1
// in 32 bits).
bool parseInteger(const QString &text, int bits, qint64 &out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    int base = 10;
    if (i < n && text.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' &&
               (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (text.at(i) == u'x' || text.at(i) == u'X')) {
        base = 16;
        ++i;
    }
    // Blanks, a sign or a prefix with no digit after them fail here; without this test "$" or "-"
    // would come out as 0.
    if (i >= n)
        return false;
    // The largest magnitude accepted. In 32 bits a decimal may reach 2147483647, or 2147483648
    // after a minus, so that the lowest int can be read.
    const quint64 limit = base == 16 ? (bits == 64 ? std::numeric_limits<quint64>::max()
                                                   : quint64(std::numeric_limits<quint32>::max()))
                                     : (quint64(1) << (bits - 1)) - (negative ? 0 : 1);
    quint64 value = 0;
    for (; i < n; ++i) {
        // A trailing blank gives -1 and fails the parse, unlike in tryStrToFloat, which skips
        // blanks at the end.
        const int digit = hexDigitValue(text.at(i));
        if (digit < 0 || digit >= base)
            return false;
        // Tested before multiplying, so value cannot wrap. With limit 2147483647 and value
        // 214748364, a digit 7 passes because (limit - 7) / 10 is 214748364, while a digit 8 gives
        // 214748363 and fails.
        if (value > (limit - quint64(digit)) / quint64(base))
            return false;
        value = value * quint64(base) + quint64(digit);
    }
    // Two's complement in the target width.
    const quint64 bitsValue = negative ? 0 - value : value;
    // For 32 bits the low half is kept and sign-extended: "$FFFFFFFF" becomes -1, and "-$FFFFFFFF"
    // becomes 1. out is written only on success.
    out = bits == 64 ? qint64(bitsValue) : qint64(qint32(quint32(bitsValue)));
    return true;
}

[[noreturn]] void invalidInteger(const QString &text)
{
    throw ConversionError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
}

} // namespace

QString intToStr(qint64 value)
{
    return QString::number(value);
}

QString intToHex(int value, int digits)
{
    // The unsigned cast shows a negative value in two's complement, so -1 gives "FFFFFFFF". digits
    // is a minimum width: 10 with 4 digits gives "000A", and a longer number is not cut.
    return QString::number(quint32(value), 16).toUpper().rightJustified(digits, u'0');
}

QString intToHex(qint64 value, int digits)
{
    // The 64-bit overload writes -1 as sixteen F's, so the argument's type changes the text of a
    // negative number.
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, u'0');
}

bool tryStrToInt64(const QString &text, qint64 &out)
{
    return parseInteger(text, 64, out);
}

bool tryStrToInt(const QString &text, int &out)
{
    qint64 value;
    if (!parseInteger(text, 32, value))
        return false;
    // Lossless, since parseInteger has already brought the value into the range of a 32-bit int.
    out = int(value);
    return true;
}

int strToInt(const QString &text)
{
    int value;
    if (!tryStrToInt(text, value))
        invalidInteger(text);
    return value;
}

qint64 strToInt64(const QString &text)
{
    qint64 value;
    if (!tryStrToInt64(text, value))
        invalidInteger(text);
    return value;
}

int strToIntDef(const QString &text, int defaultValue)
{
    int value;
    // The default also covers numbers that are well formed but out of range.
    return tryStrToInt(text, value) ? value : defaultValue;
}

qint64 strToInt64Def(const QString &text, qint64 defaultValue)
{
    qint64 value;
    return tryStrToInt64(text, value) ? value : defaultValue;
}

// The scan here decides what is accepted, and std::from_chars only converts the rewritten text,
// without regard to the locale. A thousands separator is refused. out keeps its value on failure.
bool tryStrToFloat(const QString &text, double &out, const FormatSettings &settings)
{
    // Rewritten in the C form ("-12.5e3") for the conversion proper.
    QByteArray plain;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) {
        return at < n && text.at(at).unicode() >= u'0' && text.at(at).unicode() <= u'9';
    };
    while (i < n && text.at(i) == u' ')
        ++i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        // A plus is dropped because from_chars does not accept one in front of the mantissa; in
        // the exponent it does.
        if (text.at(i) == u'-')
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    int integerDigits = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        if (isDigit(i)) {
            plain += char(text.at(i).unicode());
            ++mantissaDigits;
            // Counts the digits before the separator without leading zeros ("0012" gives 2), to
            // judge the size of the number if it does not fit a double.
            if (!seenPoint && (integerDigits > 0 || text.at(i) != u'0'))
                ++integerDigits;
        } else if (text.at(i) == settings.decimalSeparator && !seenPoint) {
            plain += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    // At least one digit is needed on either side of the separator, so ",5" and "5," pass with a
    // comma as separator, but "," alone fails.
    if (mantissaDigits == 0)
        return false;
    qint64 exponent = 0;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        plain += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
            negativeExponent = text.at(i) == u'-';
            plain += char(text.at(i++).unicode());
        }
        if (!isDigit(i))
            return false;
        for (; isDigit(i); ++i) {
            plain += char(text.at(i).unicode());
            // The cap keeps a very long exponent from overflowing the integer; plain still holds
            // all its digits for the conversion.
            exponent = qMin<qint64>(exponent * 10 + (text.at(i).unicode() - u'0'), 1000000);
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && text.at(i) == u' ')
        ++i;
    if (i != n)
        return false;
    double value = 0;
    const auto result = std::from_chars(plain.constData(), plain.constData() + plain.size(), value);
    // from_chars uses one code for overflow and underflow and leaves value unset by the text, so
    // the digit count and exponent choose the case. "1e400" gives 1 + 400 and fails; "-1e-400"
    // gives 1 - 400 and becomes -0.0.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large fails; too small is zero.
        if (integerDigits + exponent > 0)
            return false;
        value = plain.startsWith('-') ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != plain.constData() + plain.size()) {
        return false;
    }
    out = value;
    return true;
}

double strToFloat(const QString &text, const FormatSettings &settings)
{
    double value;
    if (!tryStrToFloat(text, value, settings))
        throw ConversionError(
            QStringLiteral("'%1' no es un valor de punto flotante válido").arg(text));
    return value;
}

double strToFloatDef(const QString &text, double defaultValue, const FormatSettings &settings)
{
    double value;
    return tryStrToFloat(text, value, settings) ? value : defaultValue;
}

} // namespace rtl
