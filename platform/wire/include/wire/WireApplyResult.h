#pragma once
// The wire form of the outcome of applying a delta:
// {"errorCount": n, "rolledBack": b, "errors": [{"change", "kind", "message",
// "code"}]}. appserver/PROTOCOL.md.

#include "db/AppServer.h"

#include <nlohmann/json.hpp>

namespace wire
{

nlohmann::json toJson(const db::ApplyResult &result);
db::ApplyResult applyResultFromJson(const nlohmann::json &json); // FormatError when malformed

QString updateKindName(db::UpdateKind kind);

} // namespace wire
