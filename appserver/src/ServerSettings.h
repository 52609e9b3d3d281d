#pragma once
// What the server is told on its command line for serving.

#include "DatabaseUrl.h"
#include "RequestLimits.h"
#include "WorkerDatabase.h"

#include <QString>
#include <QStringList>

namespace appserver
{

// Who may read GET /v1/metrics: a peer at one of the addresses, or a request
// carrying the token of the file as its bearer token.
struct MetricsAccess {
    QStringList allowedAddresses = {QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
    QString tokenFile; // empty: no token
    QByteArray token;  // the file's, read when serving starts; never logged
};

struct ServerSettings {
    DatabaseUrl database;
    QString listenHost = QStringLiteral("127.0.0.1");
    int listenPort = 8211;  // 0: any free port (the log line names it)
    QString tlsCertificate; // both set: HTTPS
    QString tlsKey;
    QString keyFile;        // mailbox passwords' key; empty: none
    ClientLimits client;    // the role and time-out of client statements
    int threads = 8;        // database threads, each with its own connection(s)
    int streamThreads = 64; // at most: streamed fetches under way, each its own thread
    int httpThreads = 256;  // connections served at once
    int stopSeconds = 30;   // at a stop, the wait for requests under way
    int maxReplyMib = 1024; // the rows' values of one fetch answered whole (XML)
    RequestLimits limits;
    QString dateFormat = QStringLiteral("dd/mm/yyyy");
    bool trace = false;
    int sessionIdleMinutes = 480;
    int hostSessionMinutes = 720;
    int connectionIdleMinutes = 10;
    MetricsAccess metrics;
};

// The server's version and the date of its build ("yyyy-mm-dd").
QString serverVersion();
QString serverBuildDate();

} // namespace appserver
