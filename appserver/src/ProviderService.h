#pragma once
// Serving the providers: a fetch, an execute or an apply of one client
// request, on the worker's connection, through the data layer's provider.
// The client's statement passes the server's checks first; its values are
// always bound as parameters.

#include "db/AppServer.h"

namespace appserver
{

struct CallContext;
struct ProviderInfo;

db::DataPacket fetchRecords(CallContext &context, const ProviderInfo &provider,
                            const QString &commandText, const db::Params &params);
// The rows the statement changed (-1 when the engine cannot tell).
int executeStatement(CallContext &context, const ProviderInfo &provider, const QString &commandText,
                     const db::Params &params);
db::ApplyResult applyDelta(CallContext &context, const ProviderInfo &provider,
                           const db::DataPacket &delta, int maxErrors);

} // namespace appserver
