#pragma once
// The guard around a provider's fetch: the statement must be one statement
// that reads. On PostgreSQL the fetch runs in a read-only transaction (the
// server refuses any write, also one hidden in a function or a CTE); on
// SQLite the prepared statement must be read-only.

#include <QString>

namespace db
{
class Connection;
class Query;
} // namespace db

namespace db::detail
{

class ReadOnlyFetch
{
public:
    // rtl::DatabaseError when the query's statement may not be fetched.
    explicit ReadOnlyFetch(Query &query);
    ~ReadOnlyFetch(); // ends the read-only transaction it began

    ReadOnlyFetch(const ReadOnlyFetch &) = delete;
    ReadOnlyFetch &operator=(const ReadOnlyFetch &) = delete;

private:
    Connection &m_connection;
    bool m_ownsTransaction = false;
};

} // namespace db::detail
