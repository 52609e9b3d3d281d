#include "PgPool.h"

#include "rtl/Exception.h"

#include <QMutexLocker>

#include <libpq-fe.h>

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
    other.m_result = nullptr;
}

int PgRows::count() const
{
    return PQntuples(m_result);
}

int PgRows::affected() const
{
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

PgRows PgLink::run(const char *statement, const PgValues &values)
{
    std::vector<const char *> pointers;
    pointers.reserve(size_t(values.size()));
    for (const QByteArray &value : values)
        pointers.push_back(value.isNull() ? nullptr : value.constData());
    PgRows rows(PQexecParams(m_connection, statement, int(pointers.size()), nullptr,
                             pointers.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(rows.m_result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw rtl::DatabaseError(QString::fromUtf8(rows.m_result
                                                       ? PQresultErrorMessage(rows.m_result)
                                                       : PQerrorMessage(m_connection))
                                     .trimmed());
    return rows;
}

PgPool::PgPool(QString connectionString, int size)
    : m_connectionString(std::move(connectionString)), m_size(std::max(1, size))
{
}

PgPool::~PgPool()
{
    for (pg_conn *connection : std::as_const(m_idle))
        PQfinish(connection);
}

pg_conn *PgPool::borrow()
{
    {
        QMutexLocker lock(&m_mutex);
        while (m_idle.isEmpty() && m_open >= m_size)
            m_returned.wait(&m_mutex);
        if (!m_idle.isEmpty())
            return m_idle.takeLast();
        ++m_open;
    }
    pg_conn *connection = PQconnectdb(m_connectionString.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQfinish(connection);
        giveBack(nullptr);
        throw rtl::DatabaseError(
            QStringLiteral("No se pudo abrir la conexión de las sesiones: %1").arg(message));
    }
    return connection;
}

void PgPool::giveBack(pg_conn *connection)
{
    const bool keep = connection && PQstatus(connection) == CONNECTION_OK &&
                      PQtransactionStatus(connection) == PQTRANS_IDLE;
    if (connection && !keep)
        PQfinish(connection);
    QMutexLocker lock(&m_mutex);
    if (keep)
        m_idle << connection;
    else
        --m_open;
    m_returned.wakeOne();
}

PgRows PgPool::run(const char *statement, const PgValues &values)
{
    // A connection kept idle may have broken meanwhile (the database
    // restarted): then once more on a new one.
    for (int attempt = 0;; ++attempt) {
        pg_conn *connection = borrow();
        try {
            PgRows rows = PgLink(connection).run(statement, values);
            giveBack(connection);
            return rows;
        } catch (const rtl::DatabaseError &) {
            const bool broken = PQstatus(connection) != CONNECTION_OK;
            giveBack(connection);
            if (!broken || attempt > 0)
                throw;
        }
    }
}

void PgPool::transaction(const std::function<void(PgLink &)> &work)
{
    pg_conn *connection = borrow();
    PgLink link(connection);
    try {
        link.run("BEGIN");
        work(link);
        link.run("COMMIT");
    } catch (...) {
        if (PQtransactionStatus(connection) != PQTRANS_IDLE)
            PQclear(PQexec(connection, "ROLLBACK"));
        giveBack(connection);
        throw;
    }
    giveBack(connection);
}

} // namespace appserver
