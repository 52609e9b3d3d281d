#pragma once
// The wire form of statement parameters:
// {"name": ..., "type": <FieldType name>, "direction": <ParamDirection name>,
//  "value": <wire variant>}. appserver/PROTOCOL.md.

#include "db/Params.h"
#include "wire/WireExport.h"

#include <nlohmann/json.hpp>

namespace wire
{

LURIEN_WIRE_EXPORT nlohmann::json toJson(const db::Params &params);
// FormatError for a malformed list, an unknown type or direction name.
LURIEN_WIRE_EXPORT db::Params paramsFromJson(const nlohmann::json &json);

LURIEN_WIRE_EXPORT QString fieldTypeWireName(db::FieldType type);
LURIEN_WIRE_EXPORT db::FieldType
fieldTypeFromWireName(const QString &name); // FormatError when unknown

} // namespace wire
