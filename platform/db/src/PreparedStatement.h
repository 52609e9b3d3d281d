#pragma once
// One statement prepared on a connection, with its :NAME placeholders turned
// into positional ones so that both drivers bind them the same way (a name
// used twice binds twice). Queries keep one alive to run it again without
// preparing anew.

#include "db/FieldDef.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace rtl
{
class Variant;
}

namespace db
{
class Connection;
class Params;
} // namespace db

namespace db::detail
{

class PreparedStatement
{
public:
    explicit PreparedStatement(Connection &connection);

    // rtl::DatabaseError with the database's message when the text is refused.
    void prepare(const QString &sql);
    bool isPrepared() const { return m_prepared; }
    const QString &sql() const { return m_sql; }
    // The placeholder names in order of appearance, repeats included.
    const QStringList &placeholderNames() const { return m_names; }

    // Binds every placeholder from the parameter of its name;
    // rtl::DatabaseError "Parameter 'X' not found" when there is none.
    void bind(const Params &params);
    void bindValue(int position, const rtl::Variant &value, FieldType type);
    void bindBytes(int position, const QByteArray &bytes);

    // Runs the statement; rtl::DatabaseError with the database's message.
    void exec();
    QSqlQuery &query() { return m_query; }
    // Drops the prepared statement (before its connection closes).
    void release();

private:
    Connection &m_connection;
    QSqlQuery m_query;
    QString m_sql;
    QStringList m_names;
    bool m_prepared = false;
    bool m_direct = false; // run as text at each exec (statements the server cannot prepare)
};

} // namespace db::detail
