#pragma once
// Who a client statement runs for and what it may do: the session's user,
// the companies whose rows it may reach and whether its rights let it
// write. The server's connections confine every client statement to this
// with the engine's own means (WorkerDatabase.h).

#include <QList>
#include <QString>

namespace appserver
{

struct ClientConfinement {
    QString user;
    QList<int> companies; // of the user (GN_UEMPR)
    bool mayWrite = false;
};

// What a statement is run for.
enum class ClientAccess {
    Fetch, // a provider fetch: the data layer makes it one read-only statement
    Read,  // any other statement that must not write
    Write, // a statement of the client that may write (only when the session
           // may write)
    Apply, // the changes of a delta, in statements the data layer builds with
           // the delta's values bound
};

// Whether a statement run for `who` as `access` may write.
inline bool writesFor(const ClientConfinement &who, ClientAccess access)
{
    return (access == ClientAccess::Write || access == ClientAccess::Apply) && who.mayWrite;
}

} // namespace appserver
