#pragma once
// PostgreSQL: what `serve` brings up to date before it listens (the
// sessions' table, the client role's grants and policies), without holding
// up the statements of the servers already running. Nothing that needs a
// table's lock is done when the database already is as it must be; when it
// is not, each lock is waited for at most a few seconds (a longer wait
// would queue every reader of that table behind it), and the whole is tried
// again until it goes through, the start's wait runs out or the server is
// told to stop.

#include <QString>

#include <functional>

namespace appserver
{

class ServerConnection;

// The server was told to stop while it waited to start.
class StartStopped
{
};

struct StartWait {
    int lockTimeoutMilliseconds = 2000; // one statement's wait for a lock
    int totalSeconds = 120;             // the start's whole wait
    int pauseMilliseconds = 1000;       // between tries
};

// On the owner's connection of `check`. rtl::DatabaseError with what is
// locked when the wait ran out; StartStopped when `stopRequested` said so.
void preparePgDatabase(ServerConnection &check, const QString &clientRole, const StartWait &wait,
                       const std::function<bool()> &stopRequested);

} // namespace appserver
