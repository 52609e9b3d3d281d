#pragma once
// The server's counters since it started, written in the Prometheus text
// format for GET /v1/metrics: requests and errors by operation, a latency
// histogram by operation, rows and bytes sent, failed logins, and the
// requests refused before routing by status. Safe to use from every thread.

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>

#include <array>
#include <optional>

namespace appserver
{

class ServerMetrics
{
public:
    // Upper bounds of the latency buckets, in seconds (the last is +Inf).
    static constexpr std::array<double, 12> bucketBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                            0.1,   0.25,   0.5,   1,    2.5,   10};

    // One answered request: an error when the status is 400 or more.
    void count(const QString &operation, int status, double seconds, qint64 rows, qint64 bytes,
               bool failedLogin);
    // One request refused before it was routed (a head past its bounds, a
    // peer with too many connections): counted by status only.
    void countRefusal(int status);
    // The text of every counter, with `openSessions` as a gauge (left out
    // when the sessions could not be counted: their database is down).
    QByteArray prometheusText(std::optional<int> openSessions) const;

private:
    struct Operation {
        quint64 requests = 0;
        quint64 errors = 0;
        std::array<quint64, bucketBounds.size()> buckets{}; // not cumulative
        double seconds = 0;
    };

    mutable QMutex m_mutex;
    QMap<QString, Operation> m_operations;
    quint64 m_rows = 0;
    quint64 m_bytes = 0;
    quint64 m_failedLogins = 0;
    QMap<int, quint64> m_refusals;
};

} // namespace appserver
