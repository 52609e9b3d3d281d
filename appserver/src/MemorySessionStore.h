#pragma once
// The sessions of one server process, in its memory: the store on SQLite,
// where one process serves the database.

#include "PendingConnections.h"
#include "SessionStore.h"

#include <QHash>
#include <QMutex>

namespace appserver
{

class MemorySessionStore : public SessionStore
{
public:
    MemorySessionStore(int connectionIdleSeconds, int sessionIdleSeconds,
                       Clock clock = &QDateTime::currentDateTimeUtc);

    QString openConnection(const QString &serverObject, const QString &peer) override;
    std::optional<Session> find(const QString &token) override;
    std::optional<QString> logIn(const QString &connectionToken, const Session &session) override;
    void update(const QString &token, const std::function<void(Session &)> &change) override;
    void close(const QString &token) override;
    int size() override;

private:
    bool lapsed(const Session &session, const QDateTime &now) const;
    void purge(const QDateTime &now, bool force = false);
    QHash<QString, Session>::iterator erase(QHash<QString, Session>::iterator it);

    Clock m_clock;
    SessionLapse m_lapse;
    QMutex m_mutex;
    QHash<QString, Session> m_entries; // by SHA-256 of the token
    QDateTime m_lastPurge;
    PendingConnections m_pending{maxPendingPerPeer, maxPendingConnections};
};

} // namespace appserver
