#pragma once
// A bound on how often one session may do something: at most `limit` times
// within any `windowSeconds`, counted in this server's memory. What a
// session's entries take lapses with the window, so the bound holds no
// memory for sessions that have gone quiet. Thread-safe.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>

namespace appserver
{

class SessionRate
{
public:
    SessionRate(int limit, int windowSeconds) : m_limit(limit), m_windowSeconds(windowSeconds) {}

    // Counts one more for `session` at `now` and returns true, or returns
    // false (counting nothing) when the session reached the bound.
    bool admit(int session, const QDateTime &now);

private:
    const int m_limit;
    const int m_windowSeconds;
    QMutex m_mutex;
    QHash<int, QList<QDateTime>> m_times; // per session, oldest first
    QDateTime m_lastSweep;
};

} // namespace appserver
