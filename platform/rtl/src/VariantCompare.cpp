// Equality and ordering of variants (the rules are listed in Variant.h).
#include "rtl/Variant.h"

#include "VariantErrors.h"
#include "rtl/Format.h"

namespace rtl
{

namespace
{

// The groups that decide how two values are compared; types of one group follow the same path in
// compareScalars().
enum class Kind { Empty, Null, Array, Boolean, Signed, Unsigned, Currency, Floating, String };

Kind kindOf(VarType type)
{
    switch (type) {
    case VarType::Empty:
        return Kind::Empty;
    case VarType::Null:
        return Kind::Null;
    case VarType::Array:
        return Kind::Array;
    case VarType::Boolean:
        return Kind::Boolean;
    case VarType::ShortInt:
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
        return Kind::Signed;
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::UInt64:
        return Kind::Unsigned;
    case VarType::Currency:
        return Kind::Currency;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return Kind::Floating;
    case VarType::String:
        return Kind::String;
    }
    return Kind::Null;
}

// The value of an integral or currency variant, exactly, in ten-thousandths
// when asked to be comparable with a currency.
__int128 exactValue(const Variant &value, Kind kind, bool asCurrency)
{
    // 128 bits hold the whole signed and unsigned 64-bit ranges, even after scaling. Against a
    // currency of 1.5 the integer 1 becomes 10000, compared with 15000.
    __int128 result;
    if (kind == Kind::Currency)
        return value.toCurrency().scaled;
    if (kind == Kind::Unsigned)
        result = value.toUInt64();
    else if (kind == Kind::Boolean)
        result = value.toBool() ? -1 : 0;
    else
        result = value.toInt64();
    return asCurrency ? result * Currency::scale : result;
}

bool isExact(Kind kind)
{
    // These kinds are compared without going through double, which cannot tell 2^53 from 2^53 + 1.
    return kind == Kind::Signed || kind == Kind::Unsigned || kind == Kind::Currency ||
           kind == Kind::Boolean;
}

// The text converted to compare with a value of another kind.
Variant textAs(const Variant &text, const Variant &other, Kind otherKind)
{
    if (otherKind == Kind::Boolean)
        return Variant(text.toBool());
    if (other.type() == VarType::Date)
        return Variant(text.toDateTime());
    qint64 integer;
    if (tryStrToInt64(text.toString(), integer))
        return Variant(integer);
    return Variant(text.toDouble());
}

// What Empty counts as beside a value of this kind: empty text, False, or 0 for numbers and dates.
Variant zeroLike(Kind kind)
{
    if (kind == Kind::String)
        return Variant(QString());
    if (kind == Kind::Boolean)
        return Variant(false);
    return Variant(0);
}

// Neither is Null nor an array.
std::partial_ordering compareScalars(const Variant &a, const Variant &b)
{
    // Mixed operands are converted one at a time and compared again. The recursion ends because
    // zeroLike() never returns Empty and textAs() never returns a string.
    const Kind ka = kindOf(a.type());
    const Kind kb = kindOf(b.type());
    if (ka == Kind::Empty && kb == Kind::Empty)
        return std::partial_ordering::equivalent;
    if (ka == Kind::Empty)
        return compareScalars(zeroLike(kb), b);
    if (kb == Kind::Empty)
        return compareScalars(a, zeroLike(ka));
    // Two strings compare as text even when both look like numbers, so "10" comes before "9".
    if (ka == Kind::String && kb == Kind::String)
        return a.toString().compare(b.toString(), Qt::CaseSensitive) <=> 0;
    if (ka == Kind::String)
        return compareScalars(textAs(a, b, kb), b);
    if (kb == Kind::String)
        return compareScalars(a, textAs(b, a, ka));
    // Among booleans False comes before True. Against a number True counts as -1, so there it is
    // less than 0.
    if (ka == Kind::Boolean && kb == Kind::Boolean)
        return int(a.toBool()) <=> int(b.toBool());
    if (isExact(ka) && isExact(kb)) {
        const bool asCurrency = ka == Kind::Currency || kb == Kind::Currency;
        return exactValue(a, ka, asCurrency) <=> exactValue(b, kb, asCurrency);
    }
    // At least one side is floating here. A NaN makes the result unordered, which operator==
    // reports as not equal.
    return a.toDouble() <=> b.toDouble();
}

} // namespace

bool Variant::operator==(const Variant &other) const
{
    if (isArray() || other.isArray()) {
        // Arrays are equal only with the same bounds and pairwise equal elements. Elements use
        // this same operator, so nested arrays work and an Integer 1 matches the string "1".
        if (!isArray() || !other.isArray() || arrayLow() != other.arrayLow() ||
            arrayCount() != other.arrayCount())
            return false;
        for (int i = arrayLow(); i <= arrayHigh(); ++i) {
            if (!(at(i) == other.at(i)))
                return false;
        }
        return true;
    }
    // Must come before compareScalars(), which does not take Null. Null equals only Null.
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return compareScalars(*this, other) == std::partial_ordering::equivalent;
}

std::partial_ordering Variant::operator<=>(const Variant &other) const
{
    if (isArray() || other.isArray())
        raiseInvalidOperation();
    // Unordered makes <, <=, > and >= all false, even between two Nulls, which operator== calls
    // equal.
    if (isNull() || other.isNull())
        return std::partial_ordering::unordered;
    return compareScalars(*this, other);
}

} // namespace rtl
