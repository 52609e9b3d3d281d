#pragma once
// Failed logins slow guessing down: after a few failures for one user from
// one peer address, for one user from anywhere, or more from one peer
// address, within a window, further attempts of that pair, user or peer are
// refused for a while, whatever the password. A user who logged in from a
// peer address before is held back there only by the failures of that pair:
// a guesser elsewhere, or another user of a shared address, cannot lock the
// user out of a known place. Safe from every thread.

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>

namespace appserver
{

class LoginThrottle
{
public:
    using Clock = std::function<QDateTime()>; // UTC now

    explicit LoginThrottle(Clock clock = &QDateTime::currentDateTimeUtc);

    // The seconds to wait before the user may try again from the peer; 0
    // when an attempt may go ahead.
    int waitSeconds(const QString &user, const QString &peer);
    void failed(const QString &user, const QString &peer);
    void succeeded(const QString &user, const QString &peer);

    static constexpr int userFailures = 5;  // within the window, per user and per pair
    static constexpr int peerFailures = 20; // within the window, per peer
    static constexpr int windowSeconds = 300;
    static constexpr int lockSeconds = 60;
    static constexpr int knownDays = 30; // a pair's last login is remembered so long

private:
    struct Failures {
        int count = 0;
        QDateTime first;
        QDateTime lockedUntil;
    };
    int waitOf(const QString &key, const QDateTime &now);
    void count(const QString &key, int limit, const QDateTime &now);
    void forgetOld(const QDateTime &now);
    bool known(const QString &pair, const QDateTime &now) const;

    Clock m_clock;
    QMutex m_mutex;
    QHash<QString, Failures> m_failures; // "u:USER", "p:ADDRESS" and "a:ADDRESS USER"
    QHash<QString, QDateTime> m_known;   // "a:ADDRESS USER": its last login
};

} // namespace appserver
