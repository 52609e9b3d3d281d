/*
 * Opens the database connections of a worker thread and sets the limits under which client
 * statements run on them. workerConnection() keeps one ServerConnection per thread: a main
 * connection, and a second one for client statements, opened at first need. A ClientStatementScope
 * picks the connection, begins the transaction where one is needed and turns the confinement on;
 * its destructor rolls back what commit() did not keep and turns the confinement off. The handles
 * of the second connections are also listed process-wide, so that another thread can interrupt
 * them.
 */
#include "WorkerDatabase.h"

#include "PgClientRole.h"
#include "PgLinkCheck.h"
#include "PgNotices.h"
#include "ServerErrors.h"
#include "SqliteConfinement.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace appserver
{

namespace
{

// The engine handle of a PostgreSQL connection (Qt names it by the struct
// or by libpq's typedef); null for another engine.
PGconn *pgHandleOf(db::Connection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (std::strcmp(handle.typeName(), "PGconn*") != 0 &&
        std::strcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.data());
}

std::unique_ptr<db::Connection> openConnection(const QString &driverId,
                                               const QString &connectionString)
{
    auto connection = std::make_unique<db::Connection>();
    connection->setDriverName(driverId);
    connection->setConnectionString(connectionString);
    connection->open();
    routePgNotices(pgHandleOf(*connection));
    return connection;
}

// The engine handles of the connections that run client statements, so
// that another thread can stop what they run (sqlite3_interrupt and
// PQcancel are made for that).
class InterruptibleConnections
{
public:
    void add(db::Connection &connection)
    {
        const QVariant handle = connection.database().driver()->handle();
        Handle entry;
        if (std::strcmp(handle.typeName(), "sqlite3*") == 0)
            entry.sqlite = *static_cast<sqlite3 *const *>(handle.data());
        else
            entry.pg = pgHandleOf(connection);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_handles[&connection] = entry;
    }
    // Before the connection closes.
    void remove(db::Connection &connection)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_handles.erase(&connection);
    }
    // The lock is held throughout, and remove() takes it before a connection closes, so no listed
    // handle is used after its connection is gone.
    void interruptAll()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &[connection, handle] : m_handles) {
            if (handle.sqlite)
                sqlite3_interrupt(handle.sqlite);
            if (!handle.pg)
                continue;
            // PQgetCancel gives null when it cannot make the request object, and that connection
            // is skipped. The error text is not used.
            if (PGcancel *cancel = PQgetCancel(handle.pg)) {
                char error[256];
                PQcancel(cancel, error, int(sizeof error));
                PQfreeCancel(cancel);
            }
        }
    }

private:
    struct Handle {
        sqlite3 *sqlite = nullptr;
        PGconn *pg = nullptr;
    };
    std::mutex m_mutex;
    std::map<const db::Connection *, Handle> m_handles;
};

InterruptibleConnections &interruptible()
{
    static InterruptibleConnections connections;
    return connections;
}

std::atomic<bool> statementsInterrupted{false};

} // namespace

void interruptClientStatements()
{
    // The flag goes first, so that code whose statement fails from the interrupt already finds it
    // true.
    statementsInterrupted = true;
    interruptible().interruptAll();
}

bool clientStatementsInterrupted()
{
    return statementsInterrupted;
}

ServerConnection::ServerConnection(const DatabaseUrl &url)
    : ServerConnection(url, ClientLimits(), false)
{
}

ServerConnection::ServerConnection(const DatabaseUrl &url, const ClientLimits &limits)
    : ServerConnection(url, limits, true)
{
}

// serving chooses the role of the main SQLite connection: Writer for the constructor that takes
// limits, Admin for the other. On PostgreSQL it changes nothing.
ServerConnection::ServerConnection(const DatabaseUrl &url, const ClientLimits &limits, bool serving)
    : m_url(url), m_limits(limits), m_connection(openConnection(url.driverId, url.connectionString))
{
    if (m_connection->driverId() == QLatin1String("SQLITE")) {
        // WAL lets readers go on while one connection writes. The file keeps that mode, so the
        // client connection opened later sets just its busy time-out, 15 seconds of waiting for a
        // lock.
        m_connection->execSql(QStringLiteral("PRAGMA journal_mode = WAL"));
        m_connection->execSql(QStringLiteral("PRAGMA busy_timeout = 15000"));
        m_sqlite = std::make_unique<SqliteConfinement>(*m_connection,
                                                       serving ? SqliteConfinement::Role::Writer
                                                               : SqliteConfinement::Role::Admin);
    }
}

ServerConnection::~ServerConnection()
{
    // The client confinement was built over the handle that the loop closes, so it goes first.
    m_sqliteClient.reset();
    for (db::Connection *connection :
         {m_pgClient.get(), m_sqliteClientConnection.get(), m_connection.get()}) {
        if (!connection)
            continue;
        // Each connection has its own try, so a failure to close one does not leave the next open,
        // and no exception leaves the destructor.
        try {
            interruptible().remove(*connection);
            connection->close();
        } catch (...) {
        }
    }
}

bool ServerConnection::isPostgres() const
{
    return m_url.driverId == QLatin1String("PG");
}

db::Connection &ServerConnection::clientConnection()
{
    if (!isPostgres())
        return *m_connection;
    if (!m_pgClient) {
        // Fixed at connection, so that RESET ALL after a request comes back
        // to them whatever a statement set.
        const QStringList settings{
            QStringLiteral("statement_timeout=%1").arg(m_limits.statementTimeoutSeconds * 1000),
            QStringLiteral("idle_in_transaction_session_timeout=%1")
                .arg(m_limits.statementTimeoutSeconds * 1000)};
        // A limit of 30 seconds arrives here as statement_timeout=30000.
        m_pgClient =
            openConnection(m_url.driverId, m_url.pgConnectionStringFor(m_limits.pgRole, settings));
        m_pgClientPid = pgrole::backendPid(*m_pgClient);
        interruptible().add(*m_pgClient);
        // The companies are set for a backend's pid and this backend is new, so the next
        // setPgCompanies() has to send them even for the same user.
        m_pgCompaniesSet = false;
    }
    return *m_pgClient;
}

// Applied changes go to the main connection, where triggers guard the tables; other statements go
// to a second connection with the company views, opened at the first need.
SqliteConfinement &ServerConnection::sqliteFor(bool applies, db::Connection *&connection)
{
    if (applies) {
        connection = m_connection.get();
        return *m_sqlite;
    }
    if (!m_sqliteClient) {
        m_sqliteClientConnection = openConnection(m_url.driverId, m_url.connectionString);
        m_sqliteClientConnection->execSql(QStringLiteral("PRAGMA busy_timeout = 15000"));
        m_sqliteClient = std::make_unique<SqliteConfinement>(*m_sqliteClientConnection,
                                                             SqliteConfinement::Role::Client);
        interruptible().add(*m_sqliteClientConnection);
    }
    connection = m_sqliteClientConnection.get();
    return *m_sqliteClient;
}

void ServerConnection::setPgCompanies(const ClientConfinement &who)
{
    // May open the client connection, which sets m_pgClientPid and clears m_pgCompaniesSet, both
    // used below.
    clientConnection();
    if (m_pgCompaniesSet && m_pgUser == who.user && m_pgCompanies == who.companies)
        return;
    // Sent over the server's own connection, not the client's. The values are remembered after the
    // call, so one that throws is not taken as done.
    pgrole::setClientCompanies(*m_connection, m_pgClientPid, who.user, who.companies);
    m_pgUser = who.user;
    m_pgCompanies = who.companies;
    m_pgCompaniesSet = true;
}

bool ServerConnection::isBroken()
{
    for (db::Connection *connection :
         {m_connection.get(), m_pgClient.get(), m_sqliteClientConnection.get()}) {
        if (!connection)
            continue;
        // Ends a transaction left open, then tries a trivial query; an rtl::Exception from either
        // means broken.
        try {
            if (connection->inTransaction())
                connection->rollback();
            connection->execSql(QStringLiteral("SELECT 1"));
        } catch (const rtl::Exception &) {
            return true;
        }
    }
    return false;
}

bool ServerConnection::hasEndedLink()
{
    if (!isPostgres())
        return false; // a file: nothing ends it
    for (db::Connection *connection : {m_connection.get(), m_pgClient.get()})
        if (connection && pgIdleLinkEnded(pgHandleOf(*connection)))
            return true;
    return false;
}

namespace
{

thread_local std::unique_ptr<ServerConnection> threadConnection;

} // namespace

// url and limits count just when a connection is opened: a thread that has a live one gets it back
// whatever is passed.
ServerConnection &workerConnection(const DatabaseUrl &url, const ClientLimits &limits)
{
    if (threadConnection && threadConnection->hasEndedLink())
        threadConnection.reset();
    if (!threadConnection) {
        try {
            threadConnection = std::make_unique<ServerConnection>(url, limits);
        } catch (const rtl::DatabaseError &error) {
            throw Unavailable(QStringLiteral("No se puede conectar con la base de datos: %1")
                                  .arg(error.message()));
        }
    }
    return *threadConnection;
}

bool dropWorkerConnectionIfBroken()
{
    if (!threadConnection || !threadConnection->isBroken())
        return false;
    threadConnection.reset(); // the next request opens a new one
    return true;
}

ClientStatementScope::ClientStatementScope(ServerConnection &server, const ClientConfinement &who,
                                           ClientAccess access)
    : m_server(server), m_connection(nullptr)
{
    const bool writes = writesFor(who, access);
    if (server.m_sqlite) {
        m_sqlite = &server.sqliteFor(writes && access == ClientAccess::Apply, m_connection);
        if (writes && access == ClientAccess::Write) {
            // A write through the company views reads before it writes: the
            // write lock first, so that the busy time-out, not a failure,
            // meets a concurrent writer.
            m_connection->execSql(QStringLiteral("BEGIN IMMEDIATE"));
            m_ownsSqliteTransaction = true;
        }
        // The deadline is counted from here, after BEGIN IMMEDIATE, so the wait for the write lock
        // is not taken from the statement's time.
        m_sqlite->begin(who, access, server.m_limits.statementTimeoutSeconds * 1000);
        return;
    }
    m_connection = &server.clientConnection();
    server.setPgCompanies(who);
    // m_ownsTransaction stays false, so commit() does not touch that transaction.
    if (access == ClientAccess::Fetch)
        return; // the data layer's read-only transaction, rolled back after the fetch
    m_connection->startTransaction();
    m_ownsTransaction = true;
    if (!writes) {
        // An object whose constructor throws gets no destructor call, so the transaction has to be
        // rolled back here.
        try {
            m_connection->execSql(QStringLiteral("SET TRANSACTION READ ONLY"));
        } catch (...) {
            m_connection->rollback();
            throw;
        }
    }
}

int ClientStatementScope::rowsAffected(int countedByEngine)
{
    return m_sqlite ? m_sqlite->rowsAffected(countedByEngine) : countedByEngine;
}

void ClientStatementScope::commit()
{
    if (m_ownsTransaction && m_connection->inTransaction())
        m_connection->commit();
    if (m_ownsSqliteTransaction) {
        m_connection->execSql(QStringLiteral("COMMIT"));
        // Cleared after COMMIT has succeeded: if it throws, the destructor still rolls back.
        m_ownsSqliteTransaction = false;
    }
    m_committed = true;
}

ClientStatementScope::~ClientStatementScope()
{
    if (m_sqlite) {
        // A failed rollback is swallowed so that end() still runs; without end() the connection
        // would hold the server's next statements to the client's limits.
        try {
            if (m_ownsSqliteTransaction)
                m_connection->execSql(QStringLiteral("ROLLBACK"));
        } catch (const rtl::Exception &) {
        }
        m_sqlite->end();
        return;
    }
    // A rollback also undoes a SET made inside the transaction, so RESET ALL is needed just after
    // a commit.
    try {
        if (m_connection->inTransaction())
            m_connection->rollback();
        // A committed statement may have changed the connection's settings
        // (set_config): back to those of the connection for the next request.
        if (m_committed)
            m_connection->execSql(QStringLiteral("RESET ALL"));
    } catch (const rtl::Exception &) {
    }
}

} // namespace appserver
