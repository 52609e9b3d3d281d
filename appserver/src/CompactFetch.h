#pragma once
// Whether a fetch asks for its rows in compact packets: such an answer is
// streamed while the statement runs, at the pace its client reads, so it
// runs on a stream thread (StreamWorkers.h) instead of a database thread
// that short requests wait for.

#include <string>

namespace appserver
{

// `body`: the request's JSON text. False for anything else (malformed text
// too: the fetch's own handling answers it).
bool asksForCompactPackets(const std::string &body);

} // namespace appserver
