#pragma once
// The server's database connections. QtSql connections belong to the thread
// that opened them, so every worker thread of the server opens its own on
// first use and closes it when the thread ends.
//
// Client statements run inside a ClientStatementScope, which confines them
// with the engine's own means, whatever their text says:
//   PostgreSQL: on a second connection logged in as the restricted client
//     role (PgClientRole.h), whose row security shows only the session's
//     companies; a read runs in a read-only transaction, a write in a
//     transaction of its own; every statement has a time-out, and what a
//     statement changes in the connection's settings does not outlive its
//     request.
//   SQLite: under the authorizer and time-out of SqliteConfinement.h, on a
//     second connection whose company views show and let write only the
//     session's companies' rows (a write in a transaction of its own); the
//     changes of a delta on the server's connection, whose triggers keep
//     them to the session's companies.

#include "ClientConfinement.h"
#include "DatabaseUrl.h"

#include <memory>

namespace db
{
class Connection;
}

namespace appserver
{

class SqliteConfinement;

// What client statements run under.
struct ClientLimits {
    QString pgRole = QStringLiteral("lurien_cliente");
    int statementTimeoutSeconds = 120;
};

class ServerConnection
{
public:
    // The server's own work only (init, user add): on SQLite WAL journal and
    // busy time-out; client statements are refused everything.
    // rtl::DatabaseError when it cannot be opened.
    explicit ServerConnection(const DatabaseUrl &url);
    // A serving connection: also runs client statements under `limits`.
    ServerConnection(const DatabaseUrl &url, const ClientLimits &limits);
    ~ServerConnection();

    // The server's own statements.
    db::Connection &connection() { return *m_connection; }
    const DatabaseUrl &url() const { return m_url; }
    bool isPostgres() const;

    // PostgreSQL: the client role's connection (opened on first use), for
    // the check at start-up.
    db::Connection &clientConnection();
    // After a database error: true when a connection no longer answers.
    bool isBroken();
    // Before a request, without a round trip: true when the database ended
    // one of the PostgreSQL connections while it was idle.
    bool hasEndedLink();

    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

private:
    friend class ClientStatementScope;
    ServerConnection(const DatabaseUrl &url, const ClientLimits &limits, bool serving);
    // SQLite: the connection and confinement that run a client statement.
    SqliteConfinement &sqliteFor(bool applies, db::Connection *&connection);
    void setPgCompanies(const ClientConfinement &who);

    DatabaseUrl m_url;
    ClientLimits m_limits;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<SqliteConfinement> m_sqlite;
    std::unique_ptr<db::Connection> m_sqliteClientConnection;
    std::unique_ptr<SqliteConfinement> m_sqliteClient;
    std::unique_ptr<db::Connection> m_pgClient;
    int m_pgClientPid = 0;
    // What the client connection's row security was last set to.
    QString m_pgUser;
    QList<int> m_pgCompanies;
    bool m_pgCompaniesSet = false;
};

// Stops every client statement running now on any serving connection (the
// statement fails as cancelled). From any thread: the server calls it when
// it stops and requests have not finished in time.
void interruptClientStatements();
// True once interruptClientStatements() was called: the failures of
// statements from then on are the stop's.
bool clientStatementsInterrupted();

// The calling thread's serving connection: opened by the first call on the
// thread, and opened again when the database ended it while it was idle (a
// restart), so that a request never starts on a dead connection.
// Unavailable when the database cannot be reached.
ServerConnection &workerConnection(const DatabaseUrl &url, const ClientLimits &limits);
// After a database error: when the thread's connection no longer answers
// (the database restarted, the network failed), it is closed, so that the
// thread's next request opens a new one; returns whether it was.
bool dropWorkerConnectionIfBroken();

// While it lives, statements on connection() are the client's, confined to
// `who` (see above). A write's changes are kept only by commit().
class ClientStatementScope
{
public:
    ClientStatementScope(ServerConnection &server, const ClientConfinement &who,
                         ClientAccess access);
    ~ClientStatementScope();

    db::Connection &connection() { return *m_connection; }
    // The rows a statement changed, from the count of the data layer (which
    // misses rows written through SQLite's company views).
    int rowsAffected(int countedByEngine);
    void commit();

    ClientStatementScope(const ClientStatementScope &) = delete;
    ClientStatementScope &operator=(const ClientStatementScope &) = delete;

private:
    ServerConnection &m_server;
    SqliteConfinement *m_sqlite = nullptr;
    db::Connection *m_connection;
    bool m_ownsTransaction = false;
    bool m_ownsSqliteTransaction = false;
    bool m_committed = false;
};

} // namespace appserver
