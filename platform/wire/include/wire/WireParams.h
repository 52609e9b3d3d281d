#pragma once
// The wire form of statement parameters:
// {"name": ..., "type": <FieldType name>, "direction": <ParamDirection name>,
//  "value": <wire variant>}. appserver/PROTOCOL.md.

#include "db/Params.h"

#include <nlohmann/json.hpp>

namespace wire
{

nlohmann::json toJson(const db::Params &params);
// FormatError for a malformed list, an unknown type or direction name.
db::Params paramsFromJson(const nlohmann::json &json);

QString fieldTypeWireName(db::FieldType type);
db::FieldType fieldTypeFromWireName(const QString &name); // FormatError when unknown

} // namespace wire
