/*
 * Carries Variant values through JSON together with their type. encode writes an object with the
 * type number in "t" and the value in "v"; decode reads "t" first and then demands the JSON kind
 * and range which that type needs. Both recurse for arrays, with a depth that toJson and
 * variantFromJson start at 0. The member helpers at the end read named fields of message objects
 * and report a mismatch with the same FormatError, so callers have one exception to handle for
 * malformed input.
 */
#include "wire/WireVariant.h"

#include <cmath>
#include <limits>

using nlohmann::json;
using rtl::Variant;
using rtl::VarType;

namespace wire
{

namespace
{

// Bounds the recursion in both directions. The outermost array has depth 0, so 64 nested arrays
// pass and the 65th is refused.
constexpr int maxArrayDepth = 64;

[[noreturn]] void malformed(const QString &what)
{
    throw FormatError(QStringLiteral("Valor mal formado en el protocolo: %1").arg(what));
}

json floatToJson(double value)
{
    // JSON numbers have no NaN or infinity, and the library would write them as null, so they
    // travel as texts that floatFromJson recognises.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

double floatFromJson(const json &v)
{
    // Integers count as numbers too: a plain 3 reads as 3.0.
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        const std::string &text = v.get_ref<const std::string &>();
        if (text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    malformed(QStringLiteral("se esperaba un número de coma flotante"));
}

qint64 signedFromJson(const json &v, qint64 low, qint64 high, const char *typeName)
{
    qint64 value = 0;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // forms must be accepted.
    if (v.is_number_unsigned()) {
        const quint64 u = v.get<quint64>();
        // Checked before the cast: 9223372036854775808 would become the lowest qint64 and then
        // pass the range check of Int64.
        if (u > quint64(std::numeric_limits<qint64>::max()))
            malformed(QStringLiteral("%1 fuera de rango").arg(QLatin1String(typeName)));
        value = qint64(u);
    } else if (v.is_number_integer()) {
        value = v.get<qint64>();
    } else {
        malformed(QStringLiteral("se esperaba un entero (%1)").arg(QLatin1String(typeName)));
    }
    if (value < low || value > high)
        malformed(QStringLiteral("%1 fuera de rango").arg(QLatin1String(typeName)));
    return value;
}

quint64 unsignedFromJson(const json &v, quint64 high, const char *typeName)
{
    // True for signed and unsigned integers alike; 3.0 is a float and is refused.
    if (!v.is_number_integer())
        malformed(QStringLiteral("se esperaba un entero (%1)").arg(QLatin1String(typeName)));
    // A negative number must be stopped before it is read as unsigned, where -1 would become
    // 18446744073709551615 and pass as a UInt64.
    if (!v.is_number_unsigned() && v.get<qint64>() < 0)
        malformed(QStringLiteral("%1 fuera de rango").arg(QLatin1String(typeName)));
    const quint64 value = v.get<quint64>();
    if (value > high)
        malformed(QStringLiteral("%1 fuera de rango").arg(QLatin1String(typeName)));
    return value;
}

template <typename T> qint64 signedOf(const json &v, const char *typeName)
{
    // The limits of T make the narrowing casts in decode lossless. For qint8 they are -128 and
    // 127, so 200 is refused instead of wrapping to -56.
    return signedFromJson(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                          typeName);
}

template <typename T> quint64 unsignedOf(const json &v, const char *typeName)
{
    return unsignedFromJson(v, std::numeric_limits<T>::max(), typeName);
}

json encode(const Variant &value, int depth)
{
    const VarType type = value.type();
    json out = json::object();
    // The enumerator's number goes on the wire, so renumbering VarType would change the meaning of
    // messages between peers built with different numbers.
    out["t"] = int(type);
    switch (type) {
    // The type says it all, so no "v" is written, and decode doesn't ask for one.
    case VarType::Empty:
    case VarType::Null:
        break;
    case VarType::ShortInt:
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
        // Every signed width is written as a plain integer; "t" restores the width on reading.
        out["v"] = value.toInt64();
        break;
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::UInt64:
        out["v"] = value.toUInt64();
        break;
    case VarType::Single:
    case VarType::Double:
        out["v"] = floatToJson(value.toDouble());
        break;
    case VarType::Date:
        out["v"] = floatToJson(double(value.toDateTime()));
        break;
    case VarType::Currency:
        // The scaled integer is sent rather than a fraction, which keeps the amount free of binary
        // rounding.
        out["v"] = value.toCurrency().scaled;
        break;
    case VarType::String:
        out["v"] = utf8(value.toString());
        break;
    case VarType::Boolean:
        out["v"] = value.toBool();
        break;
    case VarType::Array: {
        if (depth >= maxArrayDepth)
            malformed(QStringLiteral("matrices anidadas en exceso"));
        json elements = json::array();
        for (int i = value.arrayLow(); i <= value.arrayHigh(); ++i)
            elements.push_back(encode(value.at(i), depth + 1));
        // Written only when the lower bound isn't 0, the value decode assumes when "lo" is
        // missing.
        if (value.arrayLow() != 0)
            out["lo"] = value.arrayLow();
        out["v"] = std::move(elements);
        break;
    }
    }
    return out;
}

Variant decode(const json &in, int depth)
{
    if (!in.is_object())
        malformed(QStringLiteral("se esperaba un objeto {\"t\": ...}"));
    const auto typeIt = in.find("t");
    if (typeIt == in.end() || !typeIt->is_number_integer())
        malformed(QStringLiteral("falta el tipo \"t\""));
    const auto valueIt = in.find("v");
    const qint64 typeNumber = typeIt->get<qint64>();
    // Demands "v" only when a case calls it, so Empty and Null decode without one. The reference
    // points into the input and copies nothing.
    const auto needValue = [&]() -> const json & {
        if (valueIt == in.end())
            malformed(QStringLiteral("falta el valor \"v\" del tipo %1").arg(typeNumber));
        return *valueIt;
    };
    switch (VarType(typeNumber)) {
    case VarType::Empty:
        return Variant();
    case VarType::Null:
        return Variant::null();
    case VarType::ShortInt:
        return Variant(qint8(signedOf<qint8>(needValue(), "ShortInt")));
    case VarType::SmallInt:
        return Variant(qint16(signedOf<qint16>(needValue(), "SmallInt")));
    case VarType::Integer:
        return Variant(int(signedOf<qint32>(needValue(), "Integer")));
    case VarType::Int64:
        return Variant(qint64(signedOf<qint64>(needValue(), "Int64")));
    case VarType::Byte:
        return Variant(quint8(unsignedOf<quint8>(needValue(), "Byte")));
    case VarType::Word:
        return Variant(quint16(unsignedOf<quint16>(needValue(), "Word")));
    case VarType::LongWord:
        return Variant(unsigned(unsignedOf<quint32>(needValue(), "LongWord")));
    case VarType::UInt64:
        return Variant(quint64(unsignedOf<quint64>(needValue(), "UInt64")));
    case VarType::Single:
        // encode widened the float to a double, so narrowing it again gives back the same number.
        return Variant(float(floatFromJson(needValue())));
    case VarType::Double:
        return Variant(floatFromJson(needValue()));
    case VarType::Date:
        return Variant(rtl::DateTime(floatFromJson(needValue())));
    case VarType::Currency:
        return Variant(rtl::Currency{signedOf<qint64>(needValue(), "Currency")});
    case VarType::String: {
        const json &v = needValue();
        if (!v.is_string())
            malformed(QStringLiteral("se esperaba un texto"));
        return Variant(fromUtf8(v.get_ref<const std::string &>()));
    }
    case VarType::Boolean: {
        const json &v = needValue();
        if (!v.is_boolean())
            malformed(QStringLiteral("se esperaba true o false"));
        return Variant(v.get<bool>());
    }
    case VarType::Array: {
        if (depth >= maxArrayDepth)
            malformed(QStringLiteral("matrices anidadas en exceso"));
        const json &v = needValue();
        if (!v.is_array())
            malformed(QStringLiteral("se esperaba una lista de valores"));
        qint64 low = 0;
        if (const auto lowIt = in.find("lo"); lowIt != in.end())
            low = signedOf<qint32>(*lowIt, "lo");
        // Three elements with "lo" 1 give 1 + 3 - 1 = 3, and an empty list with low 0 gives -1,
        // the bounds of an empty array. The sum is made in 64 bits so that a low of 2147483647
        // with two elements reaches the check as 2147483648 instead of overflowing.
        const qint64 high = low + qint64(v.size()) - 1;
        if (high > std::numeric_limits<int>::max())
            malformed(QStringLiteral("límites de matriz fuera de rango"));
        Variant array = Variant::array(int(low), int(high));
        int index = int(low);
        for (const json &element : v)
            array[index++] = decode(element, depth + 1);
        return array;
    }
    }
    // Reached by a type number that no case handles. malformed doesn't return, so the function
    // needs no value here.
    malformed(QStringLiteral("tipo desconocido %1").arg(typeNumber));
}

} // namespace

json toJson(const Variant &value)
{
    return encode(value, 0);
}

Variant variantFromJson(const json &json)
{
    return decode(json, 0);
}

namespace
{

// The member `key` of an object; nullptr when it is missing.
const json *findMember(const json &object, const char *key)
{
    // Without this test find would give end() for a list or a number, and a wrong shape would pass
    // for a missing member.
    if (!object.is_object())
        malformed(QStringLiteral("se esperaba un objeto"));
    const auto it = object.find(key);
    // Points into the object, so it is valid only while the object lives unchanged.
    return it == object.end() ? nullptr : &*it;
}

} // namespace

QString textMember(const json &object, const char *key, bool required)
{
    const json *member = findMember(object, key);
    // A null counts as missing. An empty text counts as present, even for a required member.
    if (!member || member->is_null()) {
        if (required)
            malformed(QStringLiteral("falta \"%1\"").arg(QLatin1String(key)));
        return QString();
    }
    if (!member->is_string())
        malformed(QStringLiteral("\"%1\" debe ser un texto").arg(QLatin1String(key)));
    return fromUtf8(member->get_ref<const std::string &>());
}

int intMember(const json &object, const char *key, int fallback)
{
    const json *member = findMember(object, key);
    // Only a missing member takes the fallback; a null is refused below as a non-integer.
    if (!member)
        return fallback;
    if (!member->is_number_integer())
        throw FormatError(QStringLiteral("\"%1\" debe ser un entero").arg(QLatin1String(key)));
    return member->get<int>();
}

const json *listMember(const json &object, const char *key)
{
    const json *member = findMember(object, key);
    // A missing list is returned as nullptr, so callers must test the pointer before looping.
    if (member && !member->is_array())
        throw FormatError(QStringLiteral("\"%1\" debe ser una lista").arg(QLatin1String(key)));
    return member;
}

} // namespace wire
