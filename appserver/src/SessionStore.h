#pragma once
// The connections and program sessions the server has handed out, by token.
// A connection token (from connect) allows only the calls before the login
// and lapses soon; ProgramLogin turns it into a session under a new token,
// which lapses after a time without requests. Only SHA-256 hashes of the
// tokens are kept as keys. Safe to use from every worker thread.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace appserver
{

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

class SessionStore
{
public:
    using Clock = std::function<QDateTime()>; // UTC now

    SessionStore(int connectionIdleSeconds, int sessionIdleSeconds,
                 Clock clock = &QDateTime::currentDateTimeUtc);

    // A new connection to a server object; returns its token. TooMany when
    // `maxPendingConnections` connections wait for their login already.
    QString openConnection(const QString &serverObject);
    static constexpr int maxPendingConnections = 10000;
    // The session or connection of a token, its last use set to now; nothing
    // when the token is unknown or has lapsed.
    std::optional<Session> find(const QString &token);
    // Replaces the connection of `connectionToken` by a logged-in session;
    // returns the session's token. Nothing when the connection has gone.
    std::optional<QString> logIn(const QString &connectionToken, const Session &session);
    // Changes the entry of a token (nothing when it has gone).
    void update(const QString &token, const std::function<void(Session &)> &change);
    void close(const QString &token);
    int size() const;

private:
    bool lapsed(const Session &session, const QDateTime &now) const;
    void purge(const QDateTime &now, bool force = false);
    QHash<QString, Session>::iterator erase(QHash<QString, Session>::iterator it);

    Clock m_clock;
    int m_connectionIdleSeconds;
    int m_sessionIdleSeconds;
    mutable QMutex m_mutex;
    QHash<QString, Session> m_entries; // by SHA-256 of the token
    QDateTime m_lastPurge;
    int m_pending = 0; // connections not logged in
};

} // namespace appserver
