#include "PgLinkCheck.h"

#include <libpq-fe.h>

#include <poll.h>

namespace appserver
{

bool pgIdleLinkEnded(pg_conn *connection)
{
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return true;
    pollfd watched{PQsocket(connection), POLLIN, 0};
    // Nothing waiting: open as far as can be told without asking.
    return ::poll(&watched, 1, 0) != 0;
}

} // namespace appserver
