#pragma once
// Whether an idle PostgreSQL connection has been ended by its server (a
// restart, pg_terminate_backend), told without a round trip: the server
// sends its last message and closes the socket, so an idle connection with
// something to read is one that ended.

struct pg_conn;

namespace appserver
{

// True when the connection is bad or its socket has bytes or its end waiting
// while no statement runs on it.
bool pgIdleLinkEnded(pg_conn *connection);

} // namespace appserver
