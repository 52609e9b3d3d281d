/*
 * Manages one named Qt database connection for SQLite or PostgreSQL, together with its events and
 * transaction state. Opening resolves the driver name, configures and opens the Qt database, and
 * records the current thread, to which use is bound until closing. Changing the driver, connection
 * string, user or password closes the connection first, so the new value takes effect at the next
 * open. Statements and transactions ask for the database handle, which opens the connection on
 * demand, while commit and rollback require it to be open already.
 */
#include "db/Connection.h"

#include "PgConnectionString.h"
#include "PreparedStatement.h"
#include "SqlErrors.h"
#include "SqliteExtensions.h"

#include "db/Params.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

namespace db
{

namespace
{

const QString kSqlite = QStringLiteral("SQLITE");
const QString kPg = QStringLiteral("PG");
const QString kMssql = QStringLiteral("MSSQL");
const QString kOra = QStringLiteral("ORA");

// Qt keeps connections in a process-wide table by name, and adding a name twice replaces the
// earlier one. The atomic counter keeps names distinct across threads: lurien-db-1, lurien-db-2
// and so on.
QString uniqueConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("lurien-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

Connection::Connection(QObject *parent) : QObject(parent), m_connectionName(uniqueConnectionName())
{
}

Connection::~Connection()
{
    // A failing rollback must not escape a destructor; the connection goes anyway.
    try {
        close();
    } catch (const rtl::Exception &) {
    }
}

void Connection::setDriverName(const QString &name)
{
    if (name == m_driverName)
        return;
    close();
    m_driverName = name;
}

// Maps the accepted spellings to one id, ignoring case and outer spaces: " PostgreSQL " and
// "qpsql" both give PG. Other names come back upper-cased for openDriver to reject, and a blank
// one comes back empty.
QString Connection::driverId() const
{
    const QString upper = m_driverName.trimmed().toUpper();
    if (upper == QLatin1String("SQLITE") || upper == QLatin1String("QSQLITE"))
        return kSqlite;
    if (upper == QLatin1String("PG") || upper == QLatin1String("POSTGRESQL") ||
        upper == QLatin1String("QPSQL"))
        return kPg;
    return upper;
}

void Connection::setConnectionString(const QString &text)
{
    if (text == m_connectionString)
        return;
    close();
    m_connectionString = text;
}

void Connection::setUserName(const QString &name)
{
    if (name == m_userName)
        return;
    close();
    m_userName = name;
}

void Connection::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    close();
    m_password = password;
}

void Connection::setConnected(bool connected)
{
    // While the component is loading, its other properties may not be set yet, so the request is
    // only remembered and loaded() carries it out.
    if (isLoading()) {
        m_streamedConnected = connected;
        return;
    }
    if (connected)
        open();
    else
        close();
}

void Connection::loaded()
{
    if (m_streamedConnected) {
        // Reset before opening, so a failed open is not tried again by another call.
        m_streamedConnected = false;
        open();
    }
}

void Connection::open()
{
    if (m_connected)
        return;
    if (beforeConnect)
        beforeConnect(*this);
    openDriver();
    // Set before the after event, so that the handler can already use the connection; database()
    // would otherwise try to open it again.
    m_connected = true;
    m_thread = QThread::currentThread();
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A handler that throws makes the whole open fail, so the connection does not stay
            // open behind the exception.
            close();
            throw;
        }
    }
}

void Connection::openDriver()
{
    const QString id = driverId();
    if (id.isEmpty())
        throw rtl::DatabaseError(
            QStringLiteral("La conexión '%1' no tiene controlador de base de datos")
                .arg(objectName()));
    if (id == kMssql || id == kOra)
        throw rtl::DatabaseError(
            QStringLiteral(
                "El controlador de base de datos %1 no está disponible en esta plataforma")
                .arg(id));
    if (id != kSqlite && id != kPg)
        throw rtl::DatabaseError(
            QStringLiteral("Controlador de base de datos desconocido '%1'").arg(m_driverName));

    // Failures inside the block are collected as text and thrown after it. Qt requires that no
    // QSqlDatabase handle is alive when a connection is removed, and the local one ends with the
    // block.
    QString error;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(id == kSqlite ? "QSQLITE" : "QPSQL", m_connectionName);
        if (id == kSqlite) {
            if (m_connectionString.isEmpty())
                error = QStringLiteral("No se indicó el archivo de la base de datos SQLite");
            database.setDatabaseName(m_connectionString);
            // The timeout is in milliseconds: a locked database is retried for up to five seconds
            // before the statement fails.
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            try {
                const detail::PgConnectionParts parts =
                    detail::parsePgConnectionString(m_connectionString);
                // Values from the connection string fill the settings, but a user name or password
                // set on the connection takes precedence. A port of zero or less leaves the
                // driver's default.
                database.setHostName(parts.host);
                if (parts.port > 0)
                    database.setPort(parts.port);
                database.setDatabaseName(parts.databaseName);
                database.setUserName(m_userName.isEmpty() ? parts.userName : m_userName);
                database.setPassword(m_password.isEmpty() ? parts.password : m_password);
                database.setConnectOptions(detail::pgConnectOptions(parts));
            } catch (const rtl::Exception &e) {
                error = e.message();
            }
        }
        if (error.isEmpty() && !database.open())
            error = detail::sqlErrorMessage(database.lastError());
        // SQLite keeps custom functions per open connection, so they are registered after each
        // successful open; failing to do so fails the open.
        if (error.isEmpty() && id == kSqlite) {
            try {
                detail::registerSqliteFunctions(database);
            } catch (const rtl::Exception &e) {
                error = e.message();
            }
        }
        if (!error.isEmpty())
            database.close();
    }
    if (!error.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connectionName);
        throw rtl::DatabaseError(error);
    }
}

// Does nothing when already closed. The before event and the closing signal come while the
// database is still open, giving listeners the chance to release their queries; the after event
// sees the connection fully closed.
void Connection::close()
{
    if (!m_connected)
        return;
    checkThread();
    if (beforeDisconnect)
        beforeDisconnect(*this);
    emit closing();
    {
        // The false argument keeps Qt from opening the database just to close it. The block ends
        // the handle before removeDatabase.
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        if (m_inTransaction)
            database.rollback();
        database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_inTransaction = false;
    m_connected = false;
    m_thread = nullptr;
    if (afterDisconnect)
        afterDisconnect(*this);
}

// Passes while closed, since no thread is recorded then. Qt allows a connection to be used only
// from the thread that created it.
void Connection::checkThread() const
{
    if (m_thread && m_thread != QThread::currentThread())
        throw rtl::DatabaseError(
            QStringLiteral("La conexión '%1' pertenece al hilo que la abrió").arg(objectName()));
}

void Connection::checkUsable() const
{
    if (!m_connected)
        throw rtl::DatabaseError(
            QStringLiteral("La conexión '%1' no está conectada").arg(objectName()));
    checkThread();
}

// Opens on demand. Callers should keep the returned handle only briefly, because one still alive
// at close conflicts with removing the connection.
QSqlDatabase Connection::database()
{
    open();
    checkThread();
    return QSqlDatabase::database(m_connectionName, false);
}

// Transactions do not nest: a second start before commit or rollback throws.
void Connection::startTransaction()
{
    QSqlDatabase db = database();
    if (m_inTransaction)
        throw rtl::DatabaseError(QStringLiteral("Ya hay una transacción activa"));
    if (!db.transaction())
        detail::throwSqlError(db.lastError());
    m_inTransaction = true;
}

void Connection::commit()
{
    endTransaction(true);
}

void Connection::rollback()
{
    endTransaction(false);
}

void Connection::endTransaction(bool keep)
{
    // Checked before database() is called, as that would open a closed connection and hide the
    // mistake.
    checkUsable();
    if (!m_inTransaction)
        throw rtl::DatabaseError(QStringLiteral("No hay una transacción activa"));
    QSqlDatabase db = database();
    if (!(keep ? db.commit() : db.rollback()))
        detail::throwSqlError(db.lastError());
    // Cleared only on success. After a failed commit the transaction still counts as active, so
    // the caller can roll back, and close does so otherwise.
    m_inTransaction = false;
}

int Connection::execSql(const QString &sql)
{
    return execSql(sql, Params());
}

int Connection::execSql(const QString &sql, const Params &params)
{
    detail::PreparedStatement statement(*this);
    statement.prepare(sql);
    statement.bind(params);
    statement.exec();
    // Qt reports -1 when the number of affected rows cannot be determined, so the result is not
    // always a count.
    return statement.query().numRowsAffected();
}

} // namespace db
