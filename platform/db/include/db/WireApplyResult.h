#pragma once
// The wire form of the outcome of applying a delta:
// {"errorCount": n, "rolledBack": b, "errors": [{"change", "kind", "message",
// "code"}]}. appserver/PROTOCOL.md.

#include "db/AppServer.h"

#include <nlohmann/json.hpp>

namespace db::wire
{

nlohmann::json toJson(const ApplyResult &result);
ApplyResult applyResultFromJson(const nlohmann::json &json); // FormatError when malformed

QString updateKindName(UpdateKind kind);

} // namespace db::wire
