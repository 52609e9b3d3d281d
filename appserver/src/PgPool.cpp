/*
 * Lends libpq connections to any thread and runs statements on them, each prepared the first time
 * its connection meets the text. A single run or a transaction borrows a connection, works through
 * a PgLink and gives it back, on success and on error alike. m_mutex guards the idle list and
 * m_open, which counts idle, lent and opening connections, so the limit holds although connecting
 * and closing happen outside the lock. Results come back as PgRows, which own the libpq result.
 */
#include "PgPool.h"

#include "PgLinkCheck.h"
#include "PgNotices.h"
#include "ServerErrors.h"

#include "rtl/Exception.h"

#include <QMutexLocker>

#include <libpq-fe.h>

#include <optional>
#include <vector>

namespace appserver
{

PgRows::PgRows(pg_result *result) : m_result(result) {}

PgRows::~PgRows()
{
    if (m_result)
        PQclear(m_result);
}

PgRows::PgRows(PgRows &&other) noexcept : m_result(other.m_result)
{
    // Null here keeps the destructor of the moved-from object from clearing the result a second
    // time.
    other.m_result = nullptr;
}

int PgRows::count() const
{
    return PQntuples(m_result);
}

int PgRows::affected() const
{
    // libpq gives an empty text for a command that counts no rows, which becomes 0.
    return QByteArray(PQcmdTuples(m_result)).toInt();
}

bool PgRows::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

QString PgRows::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

int PgRows::integer(int row, int column) const
{
    return QByteArray(PQgetvalue(m_result, row, column)).toInt();
}

bool PgRows::boolean(int row, int column) const
{
    return PQgetvalue(m_result, row, column)[0] == 't';
}

namespace
{

void check(pg_result *result, pg_conn *connection)
{
    // A null result (libpq out of memory or unable to send) counts as PGRES_FATAL_ERROR; the
    // message is then the connection's.
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw rtl::DatabaseError(
            QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection))
                .trimmed());
}

} // namespace

PgRows PgLink::run(const char *statement, const PgValues &values)
{
    pg_conn *connection = m_connection.connection;
    const QByteArray text(statement);
    auto prepared = m_connection.prepared.constFind(text);
    if (prepared == m_connection.prepared.cend()) {
        // Names follow the number of texts prepared so far: the third on a connection becomes
        // sv_2. Entries are never removed, so no name comes twice.
        const QByteArray name = "sv_" + QByteArray::number(m_connection.prepared.size());
        const PgRows preparing(
            PQprepare(connection, name.constData(), statement, int(values.size()), nullptr));
        check(preparing.m_result, connection);
        prepared = m_connection.prepared.insert(text, name);
    }
    std::vector<const char *> pointers;
    pointers.reserve(size_t(values.size()));
    for (const QByteArray &value : values)
        pointers.push_back(value.isNull() ? nullptr : value.constData());
    PgRows rows(PQexecPrepared(connection, prepared->constData(), int(pointers.size()),
                               pointers.data(), nullptr, nullptr, 0));
    check(rows.m_result, connection);
    return rows;
}

void PgLink::runSimple(const char *statement)
{
    const PgRows rows(PQexec(m_connection.connection, statement));
    check(rows.m_result, m_connection.connection);
}

// A size below 1 becomes 1: with none allowed, borrow would wait for a connection that never
// comes.
PgPool::PgPool(QString connectionString, int size)
    : m_connectionString(std::move(connectionString)), m_size(std::max(1, size))
{
}

PgPool::~PgPool()
{
    for (const auto &idle : m_idle)
        PQfinish(idle->connection);
}

std::unique_ptr<PgPooledConnection> PgPool::borrow()
{
    std::unique_ptr<PgPooledConnection> ended;
    {
        QMutexLocker lock(&m_mutex);
        // A loop, because another thread may take the returned connection before the woken one
        // holds the mutex again.
        while (m_idle.empty() && m_open >= m_size)
            m_returned.wait(&m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<PgPooledConnection> idle = std::move(m_idle.back());
            m_idle.pop_back();
            // The database ended it while it waited (a restart): a new one
            // takes its place, so that no statement starts on it.
            if (!pgIdleLinkEnded(idle->connection))
                return idle;
            // m_open stays as it is: the new connection takes over the place of the ended one.
            ended = std::move(idle);
        } else {
            // Reserved before connecting, which happens outside the lock, so that other threads
            // cannot pass the limit meanwhile; giveBack frees the place when the connection fails.
            ++m_open;
        }
    }
    if (ended)
        PQfinish(ended->connection);
    auto pooled = std::make_unique<PgPooledConnection>();
    pooled->connection = PQconnectdb(m_connectionString.toUtf8().constData());
    if (PQstatus(pooled->connection) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(pooled->connection)).trimmed();
        giveBack(std::move(pooled));
        throw Unavailable(
            QStringLiteral("No se pudo abrir la conexión de las sesiones: %1").arg(message));
    }
    routePgNotices(pooled->connection);
    return pooled;
}

void PgPool::giveBack(std::unique_ptr<PgPooledConnection> pooled)
{
    // A connection left inside a transaction is closed too, or the next borrower's statements
    // would join it.
    const bool keep = PQstatus(pooled->connection) == CONNECTION_OK &&
                      PQtransactionStatus(pooled->connection) == PQTRANS_IDLE;
    if (!keep) {
        PQfinish(pooled->connection);
        pooled.reset();
    }
    QMutexLocker lock(&m_mutex);
    if (keep)
        m_idle.push_back(std::move(pooled));
    else
        --m_open;
    m_returned.wakeOne();
}

std::unique_ptr<PgPooledConnection> PgPool::borrowAndRun(const std::function<void(PgLink &)> &first)
{
    // A connection may break between the check of borrow() and its first
    // statement (the database restarted just then): that statement did
    // nothing, so it goes once more on a new connection.
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<PgPooledConnection> pooled = borrow();
        try {
            PgLink link(*pooled);
            first(link);
            return pooled;
        } catch (const rtl::DatabaseError &) {
            // Read before giveBack takes the connection away. Only a connection broken on the
            // first attempt is tried again; an SQL error goes to the caller at once.
            const bool broken = PQstatus(pooled->connection) != CONNECTION_OK;
            giveBack(std::move(pooled));
            if (!broken || attempt > 0)
                throw;
        }
    }
}

PgRows PgPool::run(const char *statement, const PgValues &values)
{
    std::optional<PgRows> rows;
    std::unique_ptr<PgPooledConnection> pooled =
        borrowAndRun([&](PgLink &link) { rows.emplace(link.run(statement, values)); });
    giveBack(std::move(pooled));
    return std::move(*rows);
}

void PgPool::transaction(const std::function<void(PgLink &)> &work)
{
    // Only BEGIN goes through borrowAndRun, so `work` runs at most once, whatever breaks under it.
    std::unique_ptr<PgPooledConnection> pooled =
        borrowAndRun([](PgLink &link) { link.runSimple("BEGIN"); });
    PgLink link(*pooled);
    try {
        work(link);
        link.runSimple("COMMIT");
    } catch (...) {
        // After a COMMIT the database refused, the transaction may be over already. Should the
        // ROLLBACK fail, giveBack closes the connection.
        if (PQtransactionStatus(pooled->connection) != PQTRANS_IDLE)
            PQclear(PQexec(pooled->connection, "ROLLBACK"));
        giveBack(std::move(pooled));
        throw;
    }
    giveBack(std::move(pooled));
}

} // namespace appserver
