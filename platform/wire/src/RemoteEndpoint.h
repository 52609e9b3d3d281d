#pragma once
// Where a remote connection's computer name points: scheme, host and port.
//   ""                      http://127.0.0.1:8211 (this machine)
//   "host" / "host:port"    plain HTTP
//   "http://host[:port]"    plain HTTP
//   "https://host[:port]"   HTTPS
//   "[::1]:8300"            IPv6 in brackets
// The default port is 8211 in every form. A list of these, separated by
// commas ("host1:8211,host2:8212"), names interchangeable servers of one
// database, tried in that order.

#include <QList>
#include <QString>

namespace wire::detail
{

struct RemoteEndpoint {
    bool https = false;
    QString host;
    int port = 0;

    // "http://host:port", as the HTTP client takes it.
    QString baseUrl() const;
};

// rtl::DatabaseError for a text that names no host ("http://", "host:x").
RemoteEndpoint parseRemoteEndpoint(const QString &computerName);
// Every server of a list (one for a single name); rtl::DatabaseError when
// any item names no host or an item is empty.
QList<RemoteEndpoint> parseRemoteEndpoints(const QString &computerName);

} // namespace wire::detail
