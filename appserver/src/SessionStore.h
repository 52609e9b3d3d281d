#pragma once
// The connections and program sessions the server has handed out, by token.
// A connection token (from connect) allows only the calls before the login
// and lapses soon; ProgramLogin turns it into a session under a new token,
// which lapses after a time without requests. Only SHA-256 hashes of the
// tokens are kept as keys. Every store is safe to use from every thread.
//
// Two stores: in the server's memory (MemorySessionStore.h, one process on
// SQLite) and in the database (PgSessionStore.h, any number of servers on one
// PostgreSQL database).

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace appserver
{

struct ServerSettings;

struct Session {
    QString serverObject; // program identifier of the connected object
    bool loggedIn = false;
    // Set_Appserver
    QString connectionMode;
    QString appServerName;
    // ProgramLogin
    QString user;    // upper-cased, trimmed
    QString program; // as registered in GN_PROGR
    int company = 0;
    QList<int> companies;  // of the user: every client statement is confined to them
    bool mayWrite = false; // the user's rights on the program let it write
    int number = 0;        // the session number of the login reply
    QDateTime lastUse;
};

// How long an entry may go without requests: a connection waiting for its
// login, or a session.
struct SessionLapse {
    int connectionIdleSeconds = 600;
    int sessionIdleSeconds = 28800;

    int idleSecondsOf(bool loggedIn) const
    {
        return loggedIn ? sessionIdleSeconds : connectionIdleSeconds;
    }
    // True when an entry last used at `lastUse` has gone more than
    // `idleSeconds` without requests by `now`.
    static bool lapsed(const QDateTime &lastUse, int idleSeconds, const QDateTime &now)
    {
        return lastUse.secsTo(now) > idleSeconds;
    }
};

class SessionStore
{
public:
    using Clock = std::function<QDateTime()>; // UTC now

    virtual ~SessionStore() = default;

    // A new connection to a server object for a peer address; returns its
    // token. TooMany when `maxPendingConnections` connections that this
    // server handed out wait for their login already, or
    // `maxPendingPerPeer` of the peer's.
    virtual QString openConnection(const QString &serverObject, const QString &peer) = 0;
    static constexpr int maxPendingConnections = 10000;
    static constexpr int maxPendingPerPeer = 256;
    // The session or connection of a token, its last use set to now; nothing
    // when the token is unknown or has lapsed.
    virtual std::optional<Session> find(const QString &token) = 0;
    // Replaces the connection of `connectionToken` by a logged-in session;
    // returns the session's token. Nothing when the connection has gone.
    virtual std::optional<QString> logIn(const QString &connectionToken,
                                         const Session &session) = 0;
    // Changes the entry of a token (nothing when it has gone).
    virtual void update(const QString &token, const std::function<void(Session &)> &change) = 0;
    virtual void close(const QString &token) = 0;
    // The entries held now.
    virtual int size() = 0;
};

// The store the server's engine calls for: in the database on PostgreSQL, in
// memory otherwise.
std::unique_ptr<SessionStore> sessionStoreFor(const ServerSettings &settings);

} // namespace appserver
