#pragma once
// The wire form of statement parameters:
// {"name": ..., "type": <FieldType name>, "direction": <ParamDirection name>,
//  "value": <wire variant>}. appserver/PROTOCOL.md.

#include "db/Params.h"

#include <nlohmann/json.hpp>

namespace db::wire
{

nlohmann::json toJson(const Params &params);
// FormatError for a malformed list, an unknown type or direction name.
Params paramsFromJson(const nlohmann::json &json);

QString fieldTypeWireName(FieldType type);
FieldType fieldTypeFromWireName(const QString &name); // FormatError when unknown

} // namespace db::wire
