#pragma once
// Serving the providers: a fetch, an execute or an apply of one client
// request, on the worker's connection, through the data layer's provider.
// The client's statement passes the server's checks first; its values are
// always bound as parameters.

#include "db/AppServer.h"

#include <functional>

namespace appserver
{

struct CallContext;
struct ProviderInfo;

// The rows of a fetch whole; Refused when their values pass the settings'
// maxReplyMib.
db::DataPacket fetchRecords(CallContext &context, const ProviderInfo &provider,
                            const QString &commandText, const db::Params &params);

// Bytes of values after which a packet of a stream is handed over: the
// first (small, so the client starts soon), then every later one.
struct PacketSizes {
    qint64 first = 0;
    qint64 later = 0;
};
// Takes each packet in order; returns false to read no further.
using PacketSink = std::function<bool(db::DataPacket &)>;

// The same fetch handed over packet after packet while the statement runs
// (under the same checks, confinement and read-only guard), so that one
// packet is held at a time. The first packet comes even when there are no
// rows (it carries the columns).
void streamRecords(CallContext &context, const ProviderInfo &provider, const QString &commandText,
                   const db::Params &params, const PacketSizes &sizes, const PacketSink &take);
// The rows the statement changed (-1 when the engine cannot tell).
int executeStatement(CallContext &context, const ProviderInfo &provider, const QString &commandText,
                     const db::Params &params);
db::ApplyResult applyDelta(CallContext &context, const ProviderInfo &provider,
                           const db::DataPacket &delta, int maxErrors);

} // namespace appserver
