/*
 * Adds up finished requests and early refusals in memory and renders the totals as Prometheus
 * text. count and countRefusal write under one mutex, and prometheusText holds the same mutex
 * while it builds its answer, so the figures of one reading agree with each other. Buckets are
 * stored separately and summed only when written, which keeps counting to a single increment.
 */
#include "ServerMetrics.h"

#include <QMutexLocker>

namespace appserver
{

namespace
{

// A label value as the text format quotes it.
QByteArray label(const QString &value)
{
    QByteArray out;
    // Works on UTF-8 bytes: the three escaped characters are ASCII and cannot occur inside a
    // longer sequence.
    for (const char c : value.toUtf8()) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

QByteArray number(double value)
{
    // Twelve significant digits print the bounds as written in the header, such as 0.0025, without
    // binary rounding noise.
    return QByteArray::number(value, 'g', 12);
}

} // namespace

void ServerMetrics::count(const QString &operation, int status, double seconds, qint64 rows,
                          qint64 bytes, bool failedLogin)
{
    const QMutexLocker lock(&m_mutex);
    // The first use of a name creates its zeroed entry, which is not removed afterwards, so each
    // distinct name adds a set of series to the output.
    Operation &counters = m_operations[operation];
    ++counters.requests;
    if (status >= 400)
        ++counters.errors;
    counters.seconds += seconds;
    size_t bucket = 0;
    // Bounds are inclusive, as the "le" label demands: 0.003 s and exactly 0.005 s both land in
    // bucket 2.
    while (bucket < bucketBounds.size() && seconds > bucketBounds[bucket])
        ++bucket;
    // A request slower than 10 s fits no bucket and shows up only in the +Inf line, through the
    // request count.
    if (bucket < bucketBounds.size())
        ++counters.buckets[bucket];
    // A negative figure counts as zero; cast to unsigned it would wrap to a huge number.
    m_rows += quint64(std::max<qint64>(rows, 0));
    m_bytes += quint64(std::max<qint64>(bytes, 0));
    if (failedLogin)
        ++m_failedLogins;
}

void ServerMetrics::countRefusal(int status)
{
    const QMutexLocker lock(&m_mutex);
    // Kept apart from m_operations, so refusals do not enter the request, error or latency series.
    ++m_refusals[status];
}

QByteArray ServerMetrics::prometheusText(std::optional<int> openSessions) const
{
    const QMutexLocker lock(&m_mutex);
    // The loop goes by operation, but the format wants the lines of one metric together, so each
    // metric gathers its own text.
    QByteArray requests = "# HELP lurien_requests_total Requests answered, by operation.\n"
                          "# TYPE lurien_requests_total counter\n";
    QByteArray errors = "# HELP lurien_request_errors_total Requests answered with an error "
                        "status (400 or more), by operation.\n"
                        "# TYPE lurien_request_errors_total counter\n";
    QByteArray latency = "# HELP lurien_request_duration_seconds Time to answer a request, by "
                         "operation.\n"
                         "# TYPE lurien_request_duration_seconds histogram\n";
    for (auto it = m_operations.cbegin(); it != m_operations.cend(); ++it) {
        const QByteArray op = "operation=\"" + label(it.key()) + '"';
        const Operation &counters = it.value();
        requests +=
            "lurien_requests_total{" + op + "} " + QByteArray::number(counters.requests) + '\n';
        errors +=
            "lurien_request_errors_total{" + op + "} " + QByteArray::number(counters.errors) + '\n';
        quint64 cumulative = 0;
        for (size_t i = 0; i < bucketBounds.size(); ++i) {
            // Each bucket line includes the faster ones: stored counts of 2 and 3 are written as 2
            // and 5.
            cumulative += counters.buckets[i];
            latency += "lurien_request_duration_seconds_bucket{" + op + ",le=\"" +
                       number(bucketBounds[i]) + "\"} " + QByteArray::number(cumulative) + '\n';
        }
        // The request total stands in for the last sum, so +Inf equals the _count line, as a
        // histogram requires.
        latency += "lurien_request_duration_seconds_bucket{" + op + ",le=\"+Inf\"} " +
                   QByteArray::number(counters.requests) + '\n';
        latency +=
            "lurien_request_duration_seconds_sum{" + op + "} " + number(counters.seconds) + '\n';
        latency += "lurien_request_duration_seconds_count{" + op + "} " +
                   QByteArray::number(counters.requests) + '\n';
    }
    QByteArray refusals = "# HELP lurien_refused_requests_total Requests refused before routing "
                          "(heads past their bounds, too many connections), by status.\n"
                          "# TYPE lurien_refused_requests_total counter\n";
    for (auto it = m_refusals.cbegin(); it != m_refusals.cend(); ++it)
        refusals += "lurien_refused_requests_total{status=\"" + QByteArray::number(it.key()) +
                    "\"} " + QByteArray::number(it.value()) + '\n';
    // The test is whether a count exists, not its value: 0 sessions is still written, while an
    // absent count leaves just the HELP and TYPE lines.
    return requests + errors + latency + refusals +
           "# HELP lurien_open_sessions Connections and program sessions open.\n"
           "# TYPE lurien_open_sessions gauge\n" +
           (openSessions ? "lurien_open_sessions " + QByteArray::number(*openSessions) + '\n'
                         : QByteArray()) +
           "# HELP lurien_rows_sent_total Data rows sent in fetch answers.\n"
           "# TYPE lurien_rows_sent_total counter\n"
           "lurien_rows_sent_total " +
           QByteArray::number(m_rows) +
           "\n"
           "# HELP lurien_bytes_sent_total Bytes of answer bodies sent.\n"
           "# TYPE lurien_bytes_sent_total counter\n"
           "lurien_bytes_sent_total " +
           QByteArray::number(m_bytes) +
           "\n"
           "# HELP lurien_failed_logins_total Logins refused for a wrong user or password.\n"
           "# TYPE lurien_failed_logins_total counter\n"
           "lurien_failed_logins_total " +
           QByteArray::number(m_failedLogins) + '\n';
}

} // namespace appserver
