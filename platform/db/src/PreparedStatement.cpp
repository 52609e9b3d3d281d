/*
 * Prepares one statement on a connection, binds its values by position and runs it, as often as
 * needed. Preparing parses the placeholders and decides whether the server prepares the text or
 * receives it directly at each run. That choice is kept for exec, so prepare has to come first.
 */
#include "PreparedStatement.h"

#include "SqlErrors.h"
#include "SqlText.h"
#include "SqlValues.h"

#include "db/Connection.h"
#include "db/Params.h"

#include <QSqlError>

namespace db::detail
{

PreparedStatement::PreparedStatement(Connection &connection) : m_connection(connection) {}

namespace
{

// PostgreSQL prepares only queries and data changes; other statements
// (DDL, SET, SAVEPOINT ...) without parameters run as they are.
bool runsUnprepared(const Connection &connection, const QString &sql, const ParsedSql &parsed)
{
    static const QStringList preparable{"SELECT", "INSERT", "UPDATE", "DELETE",
                                        "VALUES", "WITH",   "TABLE"};
    return connection.driverId() == QLatin1String("PG") && parsed.names.isEmpty() &&
           !preparable.contains(firstKeyword(sql));
}

} // namespace

void PreparedStatement::prepare(const QString &sql)
{
    // Dropping the old state first means that a refused text leaves the object unprepared, with no
    // SQL or names.
    release();
    const ParsedSql parsed = Params::parse(sql);
    m_query = QSqlQuery(m_connection.database());
    // Has to be set before the query is prepared or run.
    m_query.setForwardOnly(true);
    m_query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    m_direct = runsUnprepared(m_connection, sql, parsed);
    if (!m_direct && !m_query.prepare(parsed.positionalText))
        throwSqlError(m_query.lastError());
    m_sql = sql;
    m_names = parsed.names;
    m_prepared = true;
}

void PreparedStatement::bind(const Params &params)
{
    // Position i belongs to the i-th question mark, so a name used twice is looked up and bound
    // twice.
    for (int i = 0; i < m_names.size(); ++i) {
        const Param &param = params.paramByName(m_names.at(i));
        bindValue(i, param.value(), param.dataType());
    }
}

void PreparedStatement::bindValue(int position, const rtl::Variant &value, FieldType type)
{
    m_query.bindValue(position, toSqlValue(value, type));
}

void PreparedStatement::bindBytes(int position, const QByteArray &bytes)
{
    m_query.bindValue(position, bytes);
}

void PreparedStatement::exec()
{
    m_connection.checkUsable();
    // The direct path can send the original text because it is chosen only when there are no
    // placeholders.
    if (!(m_direct ? m_query.exec(m_sql) : m_query.exec()))
        throwSqlError(m_query.lastError());
}

void PreparedStatement::release()
{
    m_query = QSqlQuery();
    m_sql.clear();
    m_names.clear();
    m_prepared = false;
    m_direct = false;
}

} // namespace db::detail
