#pragma once
// The notices and warnings PostgreSQL sends a connection ("relation ...
// already exists, skipping") as events of the server's log, instead of the
// raw lines libpq writes to standard error by default.

struct pg_conn;

namespace appserver
{

// For every notice the connection receives from then on; null does nothing.
void routePgNotices(pg_conn *connection);

} // namespace appserver
