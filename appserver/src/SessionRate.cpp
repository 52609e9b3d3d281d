/*
 * Keeps a sliding window of admission times for each session under one mutex, pruning a session's
 * list before counting it.
 */
#include "SessionRate.h"

namespace appserver
{

bool SessionRate::admit(int session, const QDateTime &now)
{
    const QDateTime windowStart = now.addSecs(-m_windowSeconds);
    const auto drop = [&windowStart](QList<QDateTime> &times) {
        // A time exactly as old as the window has lapsed: with 60 seconds, one from 12:00:00 no
        // longer counts at 12:01:00.
        while (!times.isEmpty() && times.first() <= windowStart)
            times.removeFirst();
    };
    QMutexLocker lock(&m_mutex);
    if (!m_lastSweep.isValid() || m_lastSweep <= windowStart) {
        // Sessions with nothing left in the window take no room.
        for (auto entry = m_times.begin(); entry != m_times.end();) {
            drop(entry.value());
            entry = entry.value().isEmpty() ? m_times.erase(entry) : std::next(entry);
        }
        m_lastSweep = now;
    }
    QList<QDateTime> &times = m_times[session];
    drop(times);
    if (times.size() >= m_limit)
        return false;
    times.append(now);
    return true;
}

} // namespace appserver
