/*
 * Converts a parameter list to and from a JSON array of objects with name, type, direction and
 * value. Types and directions travel as names, not numbers, and values go through the Variant
 * encoding. Reading fills in an absent type or direction, but raises FormatError for a name it
 * does not know.
 */
#include "wire/WireParams.h"

#include "wire/WireVariant.h"

#include <QMetaEnum>

#include <array>
#include <utility>

using nlohmann::json;

using db::FieldType;
using db::Param;
using db::ParamDirection;
using db::Params;

namespace wire
{

namespace
{

// Serves both lookups, so a direction added here can be written and read alike. One that is left
// out is written as "Unknown".
const std::array<std::pair<ParamDirection, const char *>, 5> directionNames{{
    {ParamDirection::Unknown, "Unknown"},
    {ParamDirection::Input, "Input"},
    {ParamDirection::Output, "Output"},
    {ParamDirection::InputOutput, "InputOutput"},
    {ParamDirection::Result, "Result"},
}};

QString directionName(ParamDirection direction)
{
    for (const auto &[value, name] : directionNames)
        if (value == direction)
            return QLatin1String(name);
    return QStringLiteral("Unknown");
}

ParamDirection directionFromName(const QString &text)
{
    for (const auto &[value, name] : directionNames)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return value;
    throw FormatError(QStringLiteral("Dirección de parámetro desconocida: %1").arg(text));
}

} // namespace

QString fieldTypeWireName(FieldType type)
{
    // The enumerator's own name goes on the wire, so renaming one in FieldType changes the
    // protocol. A value without an enumerator gives empty text, which paramsFromJson reads back as
    // Unknown.
    return QLatin1String(QMetaEnum::fromType<FieldType>().valueToKey(int(type)));
}

FieldType fieldTypeFromWireName(const QString &name)
{
    bool ok = false;
    // keyToValue is case-sensitive, unlike the lookup of directions.
    const int value = QMetaEnum::fromType<FieldType>().keyToValue(name.toLatin1().constData(), &ok);
    if (!ok)
        throw FormatError(QStringLiteral("Tipo de parámetro desconocido: %1").arg(name));
    return FieldType(value);
}

json toJson(const Params &params)
{
    json list = json::array();
    for (const Param &param : params) {
        list.push_back({{"name", utf8(param.name())},
                        {"type", utf8(fieldTypeWireName(param.dataType()))},
                        {"direction", utf8(directionName(param.direction()))},
                        {"value", toJson(param.value())}});
    }
    return list;
}

Params paramsFromJson(const json &list)
{
    // JSON null counts as a list without parameters.
    if (list.is_null())
        return Params();
    if (!list.is_array())
        throw FormatError(QStringLiteral("Los parámetros deben ser una lista"));
    Params params;
    for (const json &item : list) {
        const QString typeName = textMember(item, "type", false);
        const QString directionText = textMember(item, "direction", false);
        // An absent type becomes Unknown and an absent direction Input. Empty text is tested first
        // because both lookups would raise on it.
        Param param(textMember(item, "name"),
                    typeName.isEmpty() ? FieldType::Unknown : fieldTypeFromWireName(typeName),
                    directionText.isEmpty() ? ParamDirection::Input
                                            : directionFromName(directionText));
        // Without "value" the parameter stays as constructed. item is certainly an object here,
        // since textMember raises for anything else.
        if (const auto value = item.find("value"); value != item.end()) {
            const rtl::Variant decoded = variantFromJson(*value);
            const FieldType type = param.dataType();
            param.setValue(decoded);
            param.setDataType(type); // the declared type wins over the value's
        }
        params.add(param);
    }
    return params;
}

} // namespace wire
