#pragma once
// Failed logins slow guessing down: after a few failures for one user, or
// more from one peer address, within a window, further attempts for that
// user or from that peer are refused for a while, whatever the password.
// Safe from every thread.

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
    void succeeded(const QString &user);

    static constexpr int userFailures = 5;  // within the window, per user
    static constexpr int peerFailures = 20; // within the window, per peer
    static constexpr int windowSeconds = 300;
    static constexpr int lockSeconds = 60;

private:
    struct Failures {
        int count = 0;
        QDateTime first;
        QDateTime lockedUntil;
    };
    int waitOf(const QString &key, const QDateTime &now);
    void count(const QString &key, int limit, const QDateTime &now);
    void forgetOld(const QDateTime &now);

    Clock m_clock;
    QMutex m_mutex;
    QHash<QString, Failures> m_failures; // "u:USER" and "p:ADDRESS"
};

} // namespace appserver
