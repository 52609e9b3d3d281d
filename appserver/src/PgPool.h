#pragma once
// A few libpq connections to one PostgreSQL database that any thread may
// borrow, one thread at a time each. The server's QtSql connections belong
// to the thread that opened them; what every HTTP and database thread needs
// at once (the shared sessions) goes through these instead.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace appserver
{

// The rows of a statement, all values as text.
class PgRows
{
public:
    explicit PgRows(pg_result *result);
    ~PgRows();
    PgRows(PgRows &&other) noexcept;
    PgRows &operator=(PgRows &&) = delete;
    PgRows(const PgRows &) = delete;
    PgRows &operator=(const PgRows &) = delete;

    int count() const;
    // The rows a statement without RETURNING changed.
    int affected() const;
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    int integer(int row, int column) const;
    bool boolean(int row, int column) const;

private:
    friend class PgLink;
    pg_result *m_result;
};

// Values of "$1", "$2"...: text, or SQL NULL for a null QByteArray.
using PgValues = QList<QByteArray>;

// A connection of the pool and the statements prepared on it (by text).
struct PgPooledConnection {
    pg_conn *connection = nullptr;
    QHash<QByteArray, QByteArray> prepared; // text -> name
};

class PgLink
{
public:
    explicit PgLink(PgPooledConnection &connection) : m_connection(connection) {}
    // Prepared on its first run on the connection. rtl::DatabaseError with
    // the database's message when it fails.
    PgRows run(const char *statement, const PgValues &values = {});
    // A statement without values, not prepared (BEGIN, COMMIT).
    void runSimple(const char *statement);

private:
    PgPooledConnection &m_connection;
};

class PgPool
{
public:
    // `connectionString`: libpq keywords and values; at most `size`
    // connections, opened when first needed.
    PgPool(QString connectionString, int size);
    ~PgPool();

    // One statement on a free connection.
    PgRows run(const char *statement, const PgValues &values = {});
    // Statements in one transaction on one connection: committed when
    // `work` returns, rolled back when it throws.
    void transaction(const std::function<void(PgLink &)> &work);

    PgPool(const PgPool &) = delete;
    PgPool &operator=(const PgPool &) = delete;

private:
    // A free connection; an idle one the database ended is replaced first.
    // Unavailable when no connection can be opened.
    std::unique_ptr<PgPooledConnection> borrow();
    // A free connection that ran `first`, once more on a new connection when
    // it broke under it.
    std::unique_ptr<PgPooledConnection> borrowAndRun(const std::function<void(PgLink &)> &first);
    // A connection that broke is closed instead of kept.
    void giveBack(std::unique_ptr<PgPooledConnection> connection);

    QString m_connectionString;
    int m_size;
    QMutex m_mutex;
    QWaitCondition m_returned;
    std::vector<std::unique_ptr<PgPooledConnection>> m_idle;
    int m_open = 0;
};

} // namespace appserver
