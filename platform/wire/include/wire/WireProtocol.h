#pragma once
// The fixed facts of the application server protocol, shared by the remote
// connection and the server. appserver/PROTOCOL.md.

namespace wire
{

inline constexpr int protocolVersion = 1;
inline constexpr int defaultPort = 8211;
// Seconds the client waits by default; LURIEN_RPC_TIMEOUT overrides.
inline constexpr int defaultTimeoutSeconds = 30;
// The longest a whole request may take on one server by default, a fetch's
// stream included; LURIEN_RPC_FETCH_DEADLINE overrides. Four hours: the
// movement of five million rows (about 1 GB of compact packets) still
// arrives over a link of 0.6 Mbit/s, or at a pace of 350 rows a second set
// by a slow target disk; a server that sends a byte now and then is given
// up after it.
inline constexpr int defaultFetchDeadlineSeconds = 4 * 60 * 60;

inline constexpr const char *pathServer = "/v1/server";
inline constexpr const char *pathHostLogin = "/v1/host/login";
inline constexpr const char *pathConnect = "/v1/connect";
inline constexpr const char *pathDisconnect = "/v1/disconnect";
inline constexpr const char *pathCall = "/v1/call";
inline constexpr const char *pathFetch = "/v1/provider/fetch";
inline constexpr const char *pathExecute = "/v1/provider/execute";
inline constexpr const char *pathApply = "/v1/provider/apply";

inline constexpr const char *jsonContentType = "application/json";
// A request refused only because its address has too many requests or
// connections under way at that moment carries this header (seconds); it did
// nothing, so the client sends it again after the wait.
inline constexpr const char *busyRetryHeader = "Retry-After";
inline constexpr int busyRetrySeconds = 1;
// How long a client keeps sending again a request refused as busy.
inline constexpr int busyRetryLimitSeconds = 120;
// The answer of a fetch: the data packet's XML text, UTF-8.
inline constexpr const char *packetContentType = "application/xml; charset=utf-8";
// A fetch whose request says "format": "compact" is answered with compact
// packets (wire/CompactPacket.h), streamed in chunks.
inline constexpr const char *compactFormat = "compact";
inline constexpr const char *compactContentType = "application/x-lurien-packets";

} // namespace wire
