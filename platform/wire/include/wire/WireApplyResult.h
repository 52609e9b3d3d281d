#pragma once
// The wire form of the outcome of applying a delta:
// {"errorCount": n, "rolledBack": b, "errors": [{"change", "kind", "message",
// "code"}]}. appserver/PROTOCOL.md.

#include "db/AppServer.h"
#include "wire/WireExport.h"

#include <nlohmann/json.hpp>

namespace wire
{

LURIEN_WIRE_EXPORT nlohmann::json toJson(const db::ApplyResult &result);
LURIEN_WIRE_EXPORT db::ApplyResult
applyResultFromJson(const nlohmann::json &json); // FormatError when malformed

LURIEN_WIRE_EXPORT QString updateKindName(db::UpdateKind kind);

} // namespace wire
