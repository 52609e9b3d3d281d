#pragma once
// What an operator asks of a running server: GET /v1/health (is it up, does
// its database answer; no session, no data) and GET /v1/metrics (the
// counters of ServerMetrics, only for the operator's addresses or token);
// and the log line and counters of every request answered or refused.

#include <QByteArray>
#include <QString>

#include <string>

namespace httplib
{
struct Request;
struct Response;
} // namespace httplib

namespace appserver
{

struct ServerContext;

inline constexpr const char *pathHealth = "/v1/health";
inline constexpr const char *pathMetrics = "/v1/metrics";

// 200 {"status":"ok","database":"ok"}, or 503 {"status":"error","database":
// "unreachable"} when the database does not answer.
void handleHealth(ServerContext &, const httplib::Request &, httplib::Response &);
// The metrics text; 403 for a peer that is neither at an allowed address nor
// carries the token.
void handleMetrics(ServerContext &, const httplib::Request &, httplib::Response &);

// The first line of the token file (empty name: no token). rtl::InOutError
// when it cannot be read or holds no token.
QByteArray readMetricsToken(const QString &file);

// When a request has its answer, on its HTTP thread: one log line (time,
// peer, user, operation, status, duration, bytes) and the counters.
void recordAnswer(ServerContext &context, const httplib::Request &request,
                  const httplib::Response &response);
// When a request was refused before routing (its head past a bound, its
// peer with too many connections): one log line (peer, status, the
// refusal's text; nothing the peer sent) and the refusals' counter.
void recordRefusal(ServerContext &context, const std::string &peer, int status,
                   const QString &reason);

} // namespace appserver
