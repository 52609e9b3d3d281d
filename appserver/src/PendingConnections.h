#pragma once
// The connections this server handed out that wait for their login, counted
// per peer address and in all, so that one address cannot take the places of
// everyone: past either bound a new connection is refused (TooMany) until
// some log in, close or lapse. Used under the session store's own lock.

#include <QDateTime>
#include <QHash>
#include <QString>

namespace appserver
{

class PendingConnections
{
public:
    PendingConnections(int perPeer, int total) : m_perPeer(perPeer), m_total(total) {}

    // TooMany when the peer, or the server, has its bound waiting; `now`
    // lapses the entries older than `idleSeconds` first when full.
    void admit(const QString &peer, const QDateTime &now, int idleSeconds);
    void opened(const QString &key, const QString &peer, const QDateTime &now);
    // Logged in, closed or lapsed: its place is free.
    void settled(const QString &key);
    int size() const { return int(m_entries.size()); }

private:
    struct Entry {
        QString peer;
        QDateTime opened;
    };
    void lapse(const QDateTime &now, int idleSeconds);

    int m_perPeer;
    int m_total;
    QHash<QString, Entry> m_entries; // by the token's key
    QHash<QString, int> m_perPeerCount;
};

} // namespace appserver
