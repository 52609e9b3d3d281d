/*
 * Counts failed logins per user and per peer in one hash table and turns too many into a timed
 * lock. The caller asks waitSeconds before an attempt and reports the outcome through failed or
 * succeeded. The mutex is taken in these three; the helpers expect it to be held.
 */
#include "LoginThrottle.h"

#include <QMutexLocker>

namespace appserver
{

namespace
{

// The prefix keeps a user and a peer with the same text apart, and " ana" and "ANA" share one
// count.
QString userKey(const QString &user)
{
    return QStringLiteral("u:") + user.trimmed().toUpper();
}

QString peerKey(const QString &peer)
{
    return QStringLiteral("p:") + peer;
}

} // namespace

LoginThrottle::LoginThrottle(Clock clock) : m_clock(std::move(clock)) {}

int LoginThrottle::waitOf(const QString &key, const QDateTime &now)
{
    const auto it = m_failures.constFind(key);
    if (it == m_failures.constEnd() || !it->lockedUntil.isValid() || it->lockedUntil <= now)
        return 0;
    // A lock with 400 ms left would round down to 0, which means no wait, so at least 1 is
    // returned.
    return int(std::max<qint64>(1, now.secsTo(it->lockedUntil)));
}

int LoginThrottle::waitSeconds(const QString &user, const QString &peer)
{
    const QDateTime now = m_clock();
    QMutexLocker lock(&m_mutex);
    return std::max(waitOf(userKey(user), now), waitOf(peerKey(peer), now));
}

void LoginThrottle::count(const QString &key, int limit, const QDateTime &now)
{
    Failures &failures = m_failures[key];
    if (!failures.first.isValid() || failures.first.secsTo(now) > windowSeconds) {
        failures.count = 0;
        failures.first = now;
    }
    // The fifth failure of a user locks for 60 seconds and starts a new count.
    if (++failures.count >= limit) {
        failures.lockedUntil = now.addSecs(lockSeconds);
        failures.count = 0;
        failures.first = QDateTime();
    }
}

void LoginThrottle::forgetOld(const QDateTime &now)
{
    if (m_failures.size() < 10000)
        return;
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        const bool locked = it->lockedUntil.isValid() && it->lockedUntil > now;
        const bool recent = it->first.isValid() && it->first.secsTo(now) <= windowSeconds;
        it = locked || recent ? std::next(it) : m_failures.erase(it);
    }
}

void LoginThrottle::failed(const QString &user, const QString &peer)
{
    const QDateTime now = m_clock();
    QMutexLocker lock(&m_mutex);
    forgetOld(now);
    count(userKey(user), userFailures, now);
    count(peerKey(peer), peerFailures, now);
}

void LoginThrottle::succeeded(const QString &user)
{
    QMutexLocker lock(&m_mutex);
    // The peer's count stays.
    m_failures.remove(userKey(user));
}

} // namespace appserver
