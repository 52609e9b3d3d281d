/*
 * Keeps sessions in memory under the SHA-256 of their token, so the token itself is held only by
 * the client. A connection opened by openConnection counts as pending for its peer until it logs
 * in, closes or lapses; logIn then replaces it with an entry under a new token. Entries leave
 * through erase, which keeps the pending count in step, and one mutex guards both.
 */
#include "MemorySessionStore.h"

#include "Secrets.h"
#include "ServerErrors.h"

#include <QMutexLocker>

namespace appserver
{

// m_lastPurge calls m_clock, so m_clock has to be declared before it in the class: members are
// initialised in declaration order.
MemorySessionStore::MemorySessionStore(int connectionIdleSeconds, int sessionIdleSeconds,
                                       Clock clock)
    : m_clock(std::move(clock)), m_lapse{connectionIdleSeconds, sessionIdleSeconds},
      m_lastPurge(m_clock())
{
}

bool MemorySessionStore::lapsed(const Session &session, const QDateTime &now) const
{
    return SessionLapse::lapsed(session.lastUse, m_lapse.idleSecondsOf(session.loggedIn), now);
}

// Unless forced, sweeps at most once a minute. Lapsed entries can thus linger, which is why find
// checks the entry it meets: one that lapses 20 s after a sweep and is asked for at 30 s is erased
// there.
void MemorySessionStore::purge(const QDateTime &now, bool force)
{
    if (!force && m_lastPurge.secsTo(now) < 60)
        return;
    m_lastPurge = now;
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = lapsed(it.value(), now) ? erase(it) : std::next(it);
}

QHash<QString, Session>::iterator MemorySessionStore::erase(QHash<QString, Session>::iterator it)
{
    // Settled before the removal, while the iterator's key is still valid. Logged-in entries were
    // never pending under their key.
    if (!it->loggedIn)
        m_pending.settled(it.key());
    return m_entries.erase(it);
}

QString MemorySessionStore::openConnection(const QString &serverObject, const QString &peer)
{
    const QString token = secrets::newToken();
    Session session;
    session.serverObject = serverObject;
    session.lastUse = m_clock();
    QMutexLocker lock(&m_mutex);
    purge(session.lastUse);
    try {
        m_pending.admit(peer, session.lastUse, m_lapse.connectionIdleSeconds);
    } catch (const TooMany &) {
        // A connection used since it was opened lapses later than its
        // opening says: the entries decide.
        purge(session.lastUse, true);
        // The second and last try, now that lapsed connections are settled. If it throws too, the
        // exception reaches the caller and nothing has been inserted.
        m_pending.admit(peer, session.lastUse, m_lapse.connectionIdleSeconds);
    }
    const QString key = secrets::sha256Hex(token);
    m_entries.insert(key, session);
    m_pending.opened(key, peer, session.lastUse);
    return token;
}

std::optional<Session> MemorySessionStore::find(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QString key = secrets::sha256Hex(token);
    const QDateTime now = m_clock();
    QMutexLocker lock(&m_mutex);
    purge(now);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    if (lapsed(it.value(), now)) {
        erase(it);
        return std::nullopt;
    }
    // Each successful find restarts the idle time. The caller gets a copy, so changes to the
    // stored session go through update.
    it->lastUse = now;
    return it.value();
}

std::optional<QString> MemorySessionStore::logIn(const QString &connectionToken,
                                                 const Session &session)
{
    const QString token = secrets::newToken();
    Session entry = session;
    entry.loggedIn = true;
    entry.lastUse = m_clock();
    QMutexLocker lock(&m_mutex);
    const auto connection = m_entries.find(secrets::sha256Hex(connectionToken));
    if (connection == m_entries.end())
        return std::nullopt;
    // The connection token ends here and its peer's pending place is freed; a second logIn with
    // the same token finds nothing and returns no value.
    erase(connection);
    m_entries.insert(secrets::sha256Hex(token), entry);
    return token;
}

// The change runs under the lock, so it should be short and not call the store. An unknown token
// is ignored, and lastUse is not renewed here.
void MemorySessionStore::update(const QString &token, const std::function<void(Session &)> &change)
{
    const QString key = secrets::sha256Hex(token);
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.find(key);
    if (it != m_entries.end())
        change(it.value());
}

void MemorySessionStore::close(const QString &token)
{
    const QString key = secrets::sha256Hex(token);
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.find(key);
    if (it != m_entries.end())
        erase(it);
}

// Counts connections and logged-in sessions alike, including lapsed ones not yet swept.
int MemorySessionStore::size()
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

} // namespace appserver
