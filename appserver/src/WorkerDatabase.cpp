#include "WorkerDatabase.h"

#include "StatementGuard.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace appserver
{

namespace
{

enum AccessMode { Trusted = 0, ClientRead = 1, ClientWrite = 2 };

bool isServerTable(const char *name)
{
    return name && isServerTableName(QString::fromUtf8(name));
}

bool isSchemaQuestion(const char *pragma)
{
    static const char *const questions[] = {"table_info", "table_xinfo", "index_list",
                                            "index_info", "index_xinfo", "foreign_key_list"};
    if (!pragma)
        return false;
    for (const char *question : questions)
        if (sqlite3_stricmp(pragma, question) == 0)
            return true;
    return false;
}

// The authorizer's user data is the connection's current mode.
int authorize(void *data, int action, const char *first, const char *, const char *, const char *)
{
    const int mode = *static_cast<const int *>(data);
    if (mode == Trusted)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return isServerTable(first) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return mode == ClientWrite && !isServerTable(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK; // the server's own transaction around client work
    case SQLITE_PRAGMA:
        // Questions about a table's columns and keys (the data layer asks
        // them to write changes back; their argument is the table); no pragma
        // that sets anything.
        return isSchemaQuestion(first) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY; // schema changes, ATTACH, DETACH, PRAGMA, ANALYZE, ...
    }
}

sqlite3 *sqliteHandle(db::Connection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        throw rtl::DatabaseError(QStringLiteral("No se pudo acceder a la conexión SQLite"));
    return *static_cast<sqlite3 *const *>(handle.data());
}

} // namespace

ServerConnection::ServerConnection(const DatabaseUrl &url)
    : m_url(url), m_connection(std::make_unique<db::Connection>())
{
    m_connection->setDriverName(url.driverId);
    m_connection->setConnectionString(url.connectionString);
    m_connection->open();
    if (m_connection->driverId() == QLatin1String("SQLITE")) {
        m_connection->execSql(QStringLiteral("PRAGMA journal_mode = WAL"));
        m_connection->execSql(QStringLiteral("PRAGMA busy_timeout = 15000"));
        if (sqlite3_set_authorizer(sqliteHandle(*m_connection), authorize, &m_mode) != SQLITE_OK)
            throw rtl::DatabaseError(QStringLiteral("No se pudo proteger la conexión SQLite"));
    }
}

ServerConnection::~ServerConnection()
{
    try {
        m_connection->close();
    } catch (...) {
    }
}

namespace
{

thread_local std::unique_ptr<ServerConnection> threadConnection;

} // namespace

ServerConnection &workerConnection(const DatabaseUrl &url)
{
    if (!threadConnection)
        threadConnection = std::make_unique<ServerConnection>(url);
    return *threadConnection;
}

void dropWorkerConnectionIfBroken()
{
    if (!threadConnection)
        return;
    try {
        threadConnection->connection().execSql(QStringLiteral("SELECT 1"));
    } catch (const rtl::Exception &) {
        threadConnection.reset(); // the next request opens a new one
    }
}

ClientStatementScope::ClientStatementScope(ServerConnection &connection, ClientAccess access)
    : m_connection(connection), m_previous(connection.m_mode)
{
    connection.m_mode = access == ClientAccess::Read ? ClientRead : ClientWrite;
}

ClientStatementScope::~ClientStatementScope()
{
    m_connection.m_mode = m_previous;
}

} // namespace appserver
