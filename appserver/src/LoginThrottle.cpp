/*
 * Decides how long a login attempt must wait, from failures counted under three keys: the user,
 * the peer and the pair of both. failed raises all three counts, succeeded clears the pair's and
 * remembers the pair as known, and waitSeconds reads the resulting locks. These three take the
 * mutex; the private helpers expect it to be held already.
 */
#include "LoginThrottle.h"

#include <QMutexLocker>

#include <algorithm>

namespace appserver
{

namespace
{

// Trimmed and upper-cased, so " ana" and "ANA" share one count and a change of spelling gains no
// attempts.
QString userKey(const QString &user)
{
    return QStringLiteral("u:") + user.trimmed().toUpper();
}

QString peerKey(const QString &peer)
{
    return QStringLiteral("p:") + peer;
}

QString pairKey(const QString &user, const QString &peer)
{
    return QStringLiteral("a:") + peer + QLatin1Char(' ') + user.trimmed().toUpper();
}

// The size at which forgetOld starts cleaning a table. Failures still locked or within their
// window stay even above it.
constexpr qsizetype rememberedEntries = 10000;

} // namespace

LoginThrottle::LoginThrottle(Clock clock) : m_clock(std::move(clock)) {}

int LoginThrottle::waitOf(const QString &key, const QDateTime &now)
{
    const auto it = m_failures.constFind(key);
    if (it == m_failures.constEnd() || !it->lockedUntil.isValid() || it->lockedUntil <= now)
        return 0;
    // With under a second left, secsTo can give 0, which callers would read as free to try; hence
    // at least 1.
    return int(std::max<qint64>(1, now.secsTo(it->lockedUntil)));
}

int LoginThrottle::waitSeconds(const QString &user, const QString &peer)
{
    const QDateTime now = m_clock();
    QMutexLocker lock(&m_mutex);
    const QString pair = pairKey(user, peer);
    const int pairWait = waitOf(pair, now);
    // A known pair answers for its own failures only. If five failures elsewhere locked the user,
    // a known pair without failures still gets 0.
    if (known(pair, now))
        return pairWait;
    return std::max({pairWait, waitOf(userKey(user), now), waitOf(peerKey(peer), now)});
}

// daysTo counts calendar days, not spans of 24 hours: a difference of 30 is still known, 31 is
// not.
bool LoginThrottle::known(const QString &pair, const QDateTime &now) const
{
    const auto it = m_known.constFind(pair);
    return it != m_known.constEnd() && it->daysTo(now) <= knownDays;
}

// The window runs from the first failure and does not slide. With limit 5, failures at 0, 10, 20,
// 30 and 40 s lock the key until 100 s; a second failure at 301 s would instead start again at 1.
void LoginThrottle::count(const QString &key, int limit, const QDateTime &now)
{
    Failures &failures = m_failures[key];
    if (!failures.first.isValid() || failures.first.secsTo(now) > windowSeconds) {
        failures.count = 0;
        failures.first = now;
    }
    if (++failures.count >= limit) {
        failures.lockedUntil = now.addSecs(lockSeconds);
        failures.count = 0;
        failures.first = QDateTime();
    }
}

void LoginThrottle::forgetOld(const QDateTime &now)
{
    if (m_known.size() >= rememberedEntries) {
        for (auto it = m_known.begin(); it != m_known.end();)
            it = it->daysTo(now) > knownDays ? m_known.erase(it) : std::next(it);
        // Still full: the oldest half goes.
        if (m_known.size() >= rememberedEntries) {
            QList<QDateTime> times = m_known.values();
            // Finds the middle time without a full sort. Of times 1, 2, 3 and 4 the middle is 3,
            // so 1 and 2 go; entries equal to the middle stay.
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            const QDateTime middle = times.at(times.size() / 2);
            for (auto it = m_known.begin(); it != m_known.end();)
                it = *it < middle ? m_known.erase(it) : std::next(it);
        }
    }
    if (m_failures.size() < rememberedEntries)
        return;
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        // Both tests are needed: count clears first when it locks a key, so a locked entry would
        // not look recent.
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
    count(pairKey(user, peer), userFailures, now);
}

void LoginThrottle::succeeded(const QString &user, const QString &peer)
{
    const QDateTime now = m_clock();
    QMutexLocker lock(&m_mutex);
    forgetOld(now);
    // The user's own count stays: a success elsewhere does not give a
    // guesser fresh attempts.
    const QString pair = pairKey(user, peer);
    m_failures.remove(pair);
    // Overwrites an earlier login time, so each success renews the pair's known days.
    m_known.insert(pair, now);
}

} // namespace appserver
