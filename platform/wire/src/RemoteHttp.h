#pragma once
// One HTTP/1.1 channel to the application server: JSON requests with the
// session token, keep-alive, the configured time-outs, answers checked and
// failures raised with the server's message.
//
// Given several servers (of one database, sharing its sessions), the channel
// talks to one at a time and moves to the next on a transport failure (no
// connection, reset, time-out before the answer) or a 503 (the server is
// stopping and did nothing of the request); never on another HTTP error
// status. The failed request goes again to the next server when it never
// reached the first (the connection could not be made, or 503), or when it
// is safe to repeat: connect, disconnect, fetch (until its answer begins to
// arrive) and every GET. Calls, executes, applies and the host login that
// may have reached a server are not repeated; their failure is raised, and
// the next request goes to the next server. When no server answered, the
// failure is wire::ServerUnreachable; a streamed answer that breaks off
// after it began is wire::StreamCut.
//
// What a server sends is bounded (BoundedClient.h): the head of every answer,
// the whole of an answer that is not streamed, and the time every request
// takes on one server (its deadline, beside the time-out of each read). An
// answer past a bound fails as a broken connection does, and is repeated on
// the next server as such.

#include "RemoteEndpoint.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <QList>
#include <QMutex>

#include <cstddef>
#include <functional>
#include <memory>

namespace httplib
{
class ClientImpl;
class Result;
} // namespace httplib

namespace wire::detail
{

// LURIEN_RPC_TIMEOUT in seconds (whole, above 0); the protocol's default
// otherwise.
int rpcTimeoutSeconds();
// LURIEN_RPC_FETCH_DEADLINE in seconds (whole, above 0): the longest a whole
// request may take on one server, a fetch's stream to its last row included;
// the protocol's default otherwise.
int fetchDeadlineSeconds();

class RemoteHttp
{
public:
    RemoteHttp(const QList<RemoteEndpoint> &endpoints, int timeoutSeconds,
               int deadlineSeconds = fetchDeadlineSeconds());
    ~RemoteHttp();

    // The parsed answer of a 200; otherwise raises the server's error, and
    // rtl::DatabaseError naming the address when the server cannot be reached.
    nlohmann::json post(const char *path, const nlohmann::json &body, const QString &token = {});
    nlohmann::json get(const char *path);

    // The same for an answer read as it arrives: `receive` takes the bytes
    // of a 200 piece by piece and returns false to read no further (which
    // ends the request without an error); what it throws is thrown here.
    void postStreamed(const char *path, const nlohmann::json &body, const QString &token,
                      const std::function<bool(const char *, std::size_t)> &receive);

    // The server that answers now, and how many the list names.
    QString address() const;
    int serverCount() const { return int(m_endpoints.size()); }

    RemoteHttp(const RemoteHttp &) = delete;
    RemoteHttp &operator=(const RemoteHttp &) = delete;

private:
    using Request = std::function<httplib::Result(httplib::ClientImpl &)>;
    // The server of a result and, when it failed, why.
    struct Attempt {
        QString address;
        QString reason;
    };
    // Sends through the servers as above; a request that may have reached a
    // server goes again only when `repeatable()` says so after the failure.
    // An answer may bring `answerBytes` in all.
    httplib::Result send(const std::function<bool()> &repeatable, const Request &request,
                         std::size_t answerBytes, Attempt &attempt);
    std::shared_ptr<httplib::ClientImpl> newClient(const RemoteEndpoint &endpoint) const;

    QList<RemoteEndpoint> m_endpoints;
    int m_timeoutSeconds;
    int m_deadlineSeconds;
    mutable QMutex m_mutex; // guards the current server and its client
    int m_current = 0;
    std::shared_ptr<httplib::ClientImpl> m_client;
};

} // namespace wire::detail
