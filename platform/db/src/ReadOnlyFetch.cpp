/*
 * Holds a query to reading for as long as the object lives. More than one statement is refused
 * before the connection is opened. SQLite is then asked about the prepared statement, while other
 * drivers get a read-only transaction, which the destructor rolls back. In a transaction that is
 * already open, the first keyword decides.
 */
#include "ReadOnlyFetch.h"

#include "SqlText.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace db::detail
{

namespace
{

Connection &connectionOf(Query &query)
{
    if (!query.connection())
        throw rtl::DatabaseError(QStringLiteral("No se indicó la conexión"));
    return *query.connection();
}

[[noreturn]] void refuse()
{
    throw rtl::DatabaseError(QStringLiteral("Un proveedor lee con una sola sentencia, que "
                                            "solo consulta"));
}

} // namespace

ReadOnlyFetch::ReadOnlyFetch(Query &query) : m_connection(connectionOf(query))
{
    const QString sql = query.sqlText();
    if (!isSingleStatement(sql))
        refuse();
    m_connection.open();
    const QString driver = m_connection.driverId();
    if (driver == QLatin1String("SQLITE")) {
        if (!query.statementIsReadOnly())
            refuse();
        return;
    }
    if (m_connection.inTransaction()) {
        // Inside someone else's transaction only a plain query passes.
        const QString keyword = firstKeyword(sql);
        if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("VALUES"))
            refuse();
        return;
    }
    m_connection.startTransaction();
    m_ownsTransaction = true;
    try {
        m_connection.execSql(QStringLiteral("SET TRANSACTION READ ONLY"));
    } catch (...) {
        // The destructor does not run when the constructor throws, so the transaction just started
        // has to end here.
        m_connection.rollback();
        throw;
    }
}

ReadOnlyFetch::~ReadOnlyFetch()
{
    // A transaction that was open before this object stays open for its owner.
    if (!m_ownsTransaction || !m_connection.inTransaction())
        return;
    try {
        m_connection.rollback();
    } catch (const rtl::Exception &) {
    }
}

} // namespace db::detail
