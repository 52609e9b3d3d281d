/*
 * Keeps the waiting entries and a tally per peer in step. admit() only checks, so opened() must
 * follow to take the place, and settled() gives it back.
 */
#include "PendingConnections.h"

#include "ServerErrors.h"

namespace appserver
{

void PendingConnections::lapse(const QDateTime &now, int idleSeconds)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->opened.secsTo(now) <= idleSeconds) {
            ++it;
            continue;
        }
        // A tally is removed at zero, so the hash does not grow with every address once seen.
        if (--m_perPeerCount[it->peer] <= 0)
            m_perPeerCount.remove(it->peer);
        it = m_entries.erase(it);
    }
}

void PendingConnections::admit(const QString &peer, const QDateTime &now, int idleSeconds)
{
    const auto full = [&] {
        return m_entries.size() >= m_total || m_perPeerCount.value(peer) >= m_perPeer;
    };
    // Old entries are swept only when a bound is reached; both bounds are then tested again.
    if (full())
        lapse(now, idleSeconds);
    if (m_perPeerCount.value(peer) >= m_perPeer)
        throw TooMany(QStringLiteral("Demasiadas conexiones sin iniciar sesión desde %1; intente "
                                     "más tarde")
                          .arg(peer));
    if (full())
        throw TooMany(
            QStringLiteral("Demasiadas conexiones sin iniciar sesión; intente más tarde"));
}

void PendingConnections::opened(const QString &key, const QString &peer, const QDateTime &now)
{
    // The key must be new: a repeated one replaces its entry yet raises the tally.
    m_entries.insert(key, Entry{peer, now});
    ++m_perPeerCount[peer];
}

void PendingConnections::settled(const QString &key)
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return;
    if (--m_perPeerCount[it->peer] <= 0)
        m_perPeerCount.remove(it->peer);
    m_entries.erase(it);
}

} // namespace appserver
