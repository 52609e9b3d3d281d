#pragma once
// The sessions of every server on one PostgreSQL database, in the server's
// table SV_SESIO: any server answers a token another one issued, a logout on
// one ends the session on all, and any of them purges what has lapsed. A row
// keeps the SHA-256 of its token (never the token), what the session holds
// and its own idle limit, so every server lapses it alike. Times are the
// servers' clocks in UTC (keep them synchronised).
//
// The last use is written only when it has moved by more than
// `lastUseStepSeconds`: a request then costs one read, and a session lapses
// at most that much before its idle limit.

#include "PendingConnections.h"
#include "PgPool.h"
#include "SessionStore.h"

#include <QMutex>

namespace db
{
class Connection;
}

namespace appserver
{

class PgSessionStore : public SessionStore
{
public:
    static constexpr int lastUseStepSeconds = 5;
    static constexpr int purgeEverySeconds = 60;

    // At most `connections` connections to the database of libpq
    // `connectionString` (the owner's: the client role has no privilege on
    // the table).
    PgSessionStore(const QString &connectionString, int connections, SessionLapse lapse,
                   Clock clock = &QDateTime::currentDateTimeUtc);

    // Creates the table when it is missing (init, and serve on a database
    // made before it existed); on the owner's connection.
    static void createTable(db::Connection &owner);

    QString openConnection(const QString &serverObject, const QString &peer) override;
    std::optional<Session> find(const QString &token) override;
    std::optional<QString> logIn(const QString &connectionToken, const Session &session) override;
    void update(const QString &token, const std::function<void(Session &)> &change) override;
    void close(const QString &token) override;
    int size() override;

private:
    void purgeWhenDue(const QDateTime &now, bool force = false);
    void insertConnection(const QString &key, const Session &session);

    PgPool m_pool;
    SessionLapse m_lapse;
    Clock m_clock;
    QMutex m_purgeMutex;
    QDateTime m_lastPurge;
    // The connections this server handed out that wait for their login: the
    // bounds are each server's, so one address cannot fill every server's.
    QMutex m_pendingMutex;
    PendingConnections m_pending{maxPendingPerPeer, maxPendingConnections};
};

} // namespace appserver
