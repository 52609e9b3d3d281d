#pragma once
// The wire form of variants: a JSON object {"t": <VarType number>, "v": ...}
// that keeps the variant's type, arrays nested with their low bound in "lo",
// dates as their double, currency as its scaled integer, non-finite floats as
// the strings "NaN", "Infinity" and "-Infinity". appserver/PROTOCOL.md.

#include "rtl/Exception.h"
#include "rtl/Variant.h"
#include "wire/WireExport.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <string>

namespace wire
{

// A request or answer that does not follow the protocol.
class LURIEN_WIRE_EXPORT FormatError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
    QString className() const override { return QStringLiteral("EDatabaseError"); }
};

LURIEN_WIRE_EXPORT nlohmann::json toJson(const rtl::Variant &value);
// FormatError for an unknown type number, a value of the wrong JSON kind or
// outside its type's range, or a malformed object.
LURIEN_WIRE_EXPORT rtl::Variant variantFromJson(const nlohmann::json &json);

// Text between Qt and the JSON library (UTF-8).
inline std::string utf8(const QString &text)
{
    return text.toStdString();
}
inline QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// The text member `key` of an object; FormatError when it is missing or no
// text (when `required`), "" when it is missing and not required.
LURIEN_WIRE_EXPORT QString textMember(const nlohmann::json &object, const char *key,
                                      bool required = true);
// The integer member `key` of an object; `fallback` when it is missing,
// FormatError when it is no integer.
LURIEN_WIRE_EXPORT int intMember(const nlohmann::json &object, const char *key, int fallback);
// The list member `key` of an object; nullptr when it is missing, FormatError
// when it is no list.
LURIEN_WIRE_EXPORT const nlohmann::json *listMember(const nlohmann::json &object, const char *key);

} // namespace wire
