#pragma once
// The server's database connections. QtSql connections belong to the thread
// that opened them, so every worker thread of the server opens its own on
// first use and closes it when the thread ends.
//
// Client statements run inside a ClientStatementScope. On SQLite an
// authorizer then refuses, whatever the statement text says, every access to
// the server's own tables (SV_...), schema changes, ATTACH and PRAGMA, and
// in a read scope every write.

#include "DatabaseUrl.h"

#include <memory>

namespace db
{
class Connection;
}

namespace appserver
{

enum class ClientAccess { Read, Write };

class ServerConnection
{
public:
    // Opens the database on the calling thread with the engine settings the
    // server needs (on SQLite: WAL journal, busy time-out, the authorizer).
    // rtl::DatabaseError when it cannot be opened.
    explicit ServerConnection(const DatabaseUrl &url);
    ~ServerConnection();

    db::Connection &connection() { return *m_connection; }
    const DatabaseUrl &url() const { return m_url; }

    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

private:
    friend class ClientStatementScope;
    DatabaseUrl m_url;
    std::unique_ptr<db::Connection> m_connection;
    int m_mode = 0; // what the SQLite authorizer allows now
};

// The calling thread's connection (opened by the first call on the thread).
ServerConnection &workerConnection(const DatabaseUrl &url);
// After a database error: when the thread's connection no longer answers
// (the database restarted, the network failed), it is closed, so that the
// thread's next request opens a new one.
void dropWorkerConnectionIfBroken();

// While it lives, statements on the connection are the client's.
class ClientStatementScope
{
public:
    ClientStatementScope(ServerConnection &connection, ClientAccess access);
    ~ClientStatementScope();

    ClientStatementScope(const ClientStatementScope &) = delete;
    ClientStatementScope &operator=(const ClientStatementScope &) = delete;

private:
    ServerConnection &m_connection;
    int m_previous;
};

} // namespace appserver
