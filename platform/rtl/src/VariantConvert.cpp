// Conversions of a variant to the scalar types.
#include "rtl/Variant.h"

#include "VariantErrors.h"
#include "rtl/Format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rtl
{

namespace
{

// 2^63 as a double: the first value outside the 64-bit signed range.
constexpr double twoTo63 = 9223372036854775808.0;

// The types whose m_int is the plain value. Currency also lives in m_int but is scaled, so it is
// handled apart.
bool isSigned(VarType type)
{
    return type == VarType::ShortInt || type == VarType::SmallInt || type == VarType::Integer ||
           type == VarType::Int64;
}

bool isUnsigned(VarType type)
{
    return type == VarType::Byte || type == VarType::Word || type == VarType::LongWord ||
           type == VarType::UInt64;
}

// Nearest integer, halves to even; false when outside the 64-bit range or NaN.
bool roundToInt64(double value, qint64 &out)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // Written as a negated range so that NaN, for which each comparison is false, is rejected too.
    // The upper limit is exclusive because 2^63 does not fit, while -2^63 does.
    if (!(rounded >= -twoTo63 && rounded < twoTo63))
        return false;
    out = qint64(rounded);
    return true;
}

// The currency's whole units, halves to even.
qint64 roundCurrency(Currency value)
{
    // Division truncates toward zero and the rest takes the value's sign, hence the two mirrored
    // branches. 25000 gives 2 rest 5000 and stays at 2, as 2 is even; 35000 goes from 3 to 4, and
    // -15000 from -1 to -2.
    qint64 whole = value.scaled / Currency::scale;
    const qint64 rest = value.scaled % Currency::scale;
    const qint64 half = Currency::scale / 2;
    if (rest > half || (rest == half && whole % 2 != 0))
        ++whole;
    else if (rest < -half || (rest == -half && whole % 2 != 0))
        --whole;
    return whole;
}

QString currencyToStr(Currency value)
{
    const bool negative = value.scaled < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in qint64.
    const quint64 magnitude = negative ? 0 - quint64(value.scaled) : quint64(value.scaled);
    QString text = QString::number(magnitude / quint64(Currency::scale));
    // The sign is added to the text, as a value such as -0.5 has a whole part of 0 that could not
    // carry it.
    if (negative)
        text.prepend(QLatin1Char('-'));
    const quint64 fraction = magnitude % quint64(Currency::scale);
    if (fraction != 0) {
        // Padding to four digits keeps leading zeros. A scaled 10500 has the fraction 500, which
        // becomes "0500", then "05", and shows as 1.05.
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += formatSettings().decimalSeparator + decimals;
    }
    return text;
}

// The shortest decimal that reads back as the same single, as a double, so
// that 0.1f shows as 0.1 rather than with the digits of its binary value.
double singleAsShownDouble(float value)
{
    if (!std::isfinite(value))
        return value;
    char buffer[32];
    // Without a format argument to_chars writes the shortest text that reads back to the same
    // float, independent of the locale.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shown = value;
    std::from_chars(buffer, written.ptr, shown);
    return shown;
}

bool textToBool(const QString &text, bool &out)
{
    // The two words are tried before numbers, in any case. Otherwise numeric text counts as true
    // unless it is zero: "0.0" is false, "-1" is true.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    double number;
    if (!tryStrToFloat(text, number))
        return false;
    out = number != 0;
    return true;
}

} // namespace

// The common path to the integer types: brings the value to 64 bits with rounding, then checks it
// against min..max, both inclusive. The target serves only to name the wanted type in errors.
qint64 Variant::toBoundedInt(VarType target, qint64 min, qint64 max) const
{
    qint64 value = 0;
    switch (m_type) {
    case VarType::Empty:
        // Skips the range check, so a caller's range has to contain 0.
        return 0;
    case VarType::Boolean:
        // True is -1 as a number, so it overflows a range that starts at 0.
        value = m_bool ? -1 : 0;
        break;
    case VarType::Currency:
        value = roundCurrency(Currency{m_int});
        break;
    case VarType::Single:
        if (!roundToInt64(m_single, value))
            raiseOverflow(m_type, target);
        break;
    case VarType::Double:
    case VarType::Date:
        if (!roundToInt64(m_double, value))
            raiseOverflow(m_type, target);
        break;
    case VarType::String: {
        // Parsed as an integer first, since a double would lose digits beyond 2^53. Text such as
        // "2.5" fails here and is rounded to 2 by way of the double.
        if (tryStrToInt64(m_string, value))
            break;
        double number;
        if (!tryStrToFloat(m_string, number))
            raiseCannotConvert(m_type, target);
        if (!roundToInt64(number, value))
            raiseOverflow(m_type, target);
        break;
    }
    default:
        if (isSigned(m_type)) {
            value = m_int;
        } else if (isUnsigned(m_type)) {
            // A larger value would turn negative in the cast and could then pass the range check
            // below.
            if (m_uint > quint64(std::numeric_limits<qint64>::max()))
                raiseOverflow(m_type, target);
            value = qint64(m_uint);
        } else {
            raiseCannotConvert(m_type, target); // Null, Array
        }
    }
    if (value < min || value > max)
        raiseOverflow(m_type, target);
    return value;
}

qint64 Variant::toInt64() const
{
    return toBoundedInt(VarType::Int64, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max());
}

int Variant::toInt() const
{
    return int(toBoundedInt(VarType::Integer, std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max()));
}

qint16 Variant::toInt16() const
{
    return qint16(toBoundedInt(VarType::SmallInt, std::numeric_limits<qint16>::min(),
                               std::numeric_limits<qint16>::max()));
}

quint64 Variant::toUInt64() const
{
    // toBoundedInt() works in qint64, so values from 2^63 up must be dealt with before it is
    // called: here for the type itself, below for text and floats.
    if (m_type == VarType::UInt64)
        return m_uint;
    if (m_type == VarType::String) {
        bool ok = false;
        const quint64 big = m_string.trimmed().toULongLong(&ok);
        if (ok)
            return big;
    } else if (m_type == VarType::Double || m_type == VarType::Date || m_type == VarType::Single) {
        const double rounded = std::nearbyint(m_type == VarType::Single ? m_single : m_double);
        // Covers only 2^63 up to, but not including, 2^64. Smaller values, larger ones and NaN go
        // on to toBoundedInt(), which converts them or raises.
        if (rounded >= twoTo63 && rounded < 2 * twoTo63)
            return quint64(rounded);
    }
    return quint64(toBoundedInt(VarType::UInt64, 0, std::numeric_limits<qint64>::max()));
}

// The target is used only for error messages, so each caller's failure names the type it wanted.
// 64-bit integers beyond 2^53 may be rounded.
double Variant::toDoubleFor(VarType target) const
{
    switch (m_type) {
    case VarType::Empty:
        return 0;
    case VarType::Boolean:
        return m_bool ? -1 : 0;
    case VarType::Single:
        return m_single;
    case VarType::Double:
    case VarType::Date:
        return m_double;
    case VarType::Currency:
        return Currency{m_int}.toDouble();
    case VarType::String: {
        double number;
        if (!tryStrToFloat(m_string, number))
            raiseCannotConvert(m_type, target);
        return number;
    }
    default:
        if (isSigned(m_type))
            return double(m_int);
        if (isUnsigned(m_type))
            return double(m_uint);
        raiseCannotConvert(m_type, target); // Null, Array
    }
}

double Variant::toDouble() const
{
    return toDoubleFor(VarType::Double);
}

Currency Variant::toCurrency() const
{
    if (m_type == VarType::Currency)
        return Currency{m_int};
    if (isSigned(m_type) || isUnsigned(m_type)) {
        // The limits are divided by the scale so that the multiplication below cannot overflow:
        // the largest whole amount is 922337203685477. Integers avoid the double path and stay
        // exact.
        const qint64 units =
            toBoundedInt(VarType::Currency, std::numeric_limits<qint64>::min() / Currency::scale,
                         std::numeric_limits<qint64>::max() / Currency::scale);
        return Currency{units * Currency::scale};
    }
    Currency result;
    if (!Currency::tryFromDouble(toDoubleFor(VarType::Currency), result))
        raiseOverflow(m_type, VarType::Currency);
    return result;
}

bool Variant::toBool() const
{
    switch (m_type) {
    case VarType::Empty:
        return false;
    case VarType::Boolean:
        return m_bool;
    case VarType::String: {
        bool value;
        if (!textToBool(m_string, value))
            raiseCannotConvert(m_type, VarType::Boolean);
        return value;
    }
    case VarType::Currency:
        // The scaled value is tested without rounding, so 0.0001 is already true.
        return m_int != 0;
    default:
        if (isSigned(m_type))
            return m_int != 0;
        if (isUnsigned(m_type))
            return m_uint != 0;
        return toDoubleFor(VarType::Boolean) != 0; // floats and dates; Null and Array raise
    }
}

QString Variant::toString() const
{
    switch (m_type) {
    case VarType::Empty:
        return QString();
    case VarType::String:
        return m_string;
    case VarType::Boolean:
        return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Single:
        return floatToStr(singleAsShownDouble(m_single));
    case VarType::Double:
        return floatToStr(m_double);
    case VarType::Date:
        return dateTimeToStr(DateTime(m_double));
    case VarType::Currency:
        return currencyToStr(Currency{m_int});
    default:
        if (isSigned(m_type))
            return QString::number(m_int);
        if (isUnsigned(m_type))
            return QString::number(m_uint);
        raiseCannotConvert(m_type, VarType::String); // Null, Array
    }
}

DateTime Variant::toDateTime() const
{
    // Text has to parse as a date or time, and is not tried as a plain number. Any other type is
    // taken as the numeric value of the date.
    if (m_type == VarType::String) {
        DateTime value;
        if (!tryStrToDateTime(m_string, value))
            raiseCannotConvert(m_type, VarType::Date);
        return value;
    }
    return DateTime(toDoubleFor(VarType::Date));
}

Variant Variant::asType(VarType target) const
{
    // The order of these tests matters. Null to Null and array to array return a copy here, and
    // anything to Empty succeeds next, before the remaining uses of Null and arrays raise.
    if (target == m_type)
        return *this;
    if (target == VarType::Empty)
        return Variant();
    if (isNull() || isArray() || target == VarType::Null || target == VarType::Array)
        raiseCannotConvert(m_type, target);
    switch (target) {
    case VarType::ShortInt:
        // toBoundedInt() has already raised for anything outside the limits, so the narrowing
        // casts here lose nothing: 300 as a Byte raises instead of wrapping to 44.
        return Variant(qint8(toBoundedInt(target, -128, 127)));
    case VarType::Byte:
        return Variant(quint8(toBoundedInt(target, 0, 255)));
    case VarType::SmallInt:
        return Variant(toInt16());
    case VarType::Word:
        return Variant(quint16(toBoundedInt(target, 0, 65535)));
    case VarType::Integer:
        return Variant(toInt());
    case VarType::LongWord:
        return Variant(unsigned(toBoundedInt(target, 0, std::numeric_limits<quint32>::max())));
    case VarType::Int64:
        return Variant(toInt64());
    case VarType::UInt64:
        return Variant(toUInt64());
    case VarType::Single: {
        const double value = toDoubleFor(target);
        // A finite value too large for a single, such as 1e39, raises, while infinities and NaN
        // pass through unchanged.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            raiseOverflow(m_type, target);
        return Variant(float(value));
    }
    case VarType::Double:
        return Variant(toDouble());
    case VarType::Currency:
        return Variant(toCurrency());
    case VarType::Date:
        return Variant(toDateTime());
    case VarType::String:
        return Variant(toString());
    case VarType::Boolean:
        return Variant(toBool());
    default:
        raiseCannotConvert(m_type, target);
    }
}

QString varToStr(const Variant &value)
{
    // Null gives empty text here, whereas Variant::toString() raises for it. Arrays still raise.
    return varIsEmptyOrNull(value) ? QString() : value.toString();
}

} // namespace rtl
