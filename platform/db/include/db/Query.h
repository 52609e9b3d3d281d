#pragma once
// A query on a local connection: a statement in lines with :NAME parameters;
// open() fetches its rows, execSql() runs it without rows. The prepared
// statement is kept and run again while the text and the connection stay.
//
// Editing: without cached updates every post and delete is written to the
// update table at once (a failure raises and leaves the record as it was);
// with cached updates the changes wait in the change log until
// applyUpdates() writes them and commitUpdates() forgets them.
//
// Rows are located by the fields flagged InKey, else by the table's primary
// key, else by every field. Fields whose autoGenerateValue is AutoInc are
// left to the database on insert and read back afterwards (until then a new
// record shows the data set's own count); a field made writable with
// autoGenerateValue None is written like any other.
//
// Values: SQLite keeps dates as ISO-8601 text and PostgreSQL in its own
// types; both bind and read them as rtl::DateTime. Text of CHAR(n) columns
// arrives without its trailing blanks on both engines.

#include "db/DataSet.h"
#include "db/DbExport.h"
#include "db/Params.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace db
{

class Connection;
class DataPacket;

namespace detail
{
class PreparedStatement;
struct ResultColumn;
struct TableColumns;
} // namespace detail

class LURIEN_DB_EXPORT Query : public DataSet
{
    Q_OBJECT
    Q_PROPERTY(QObject *connection READ connectionObject WRITE setConnectionObject)
    Q_PROPERTY(QStringList sql READ sql WRITE setSql)
    Q_PROPERTY(bool cachedUpdates READ cachedUpdates WRITE setCachedUpdates)
    Q_PROPERTY(QString updateTableName READ updateTableName WRITE setUpdateTableName)

public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    Connection *connection() const { return m_connection; }
    // Closes the query and drops its prepared statement.
    void setConnection(Connection *connection);

    const QStringList &sql() const { return m_sql; }
    // Closes the query when the text changes; the parameters are parsed again
    // from the text, keeping type and value of those that remain.
    void setSql(const QStringList &lines);
    void setSqlText(const QString &text); // split into lines (TextLines.h)
    void addSql(const QString &line);
    void clearSql();
    // Every line followed by a line feed.
    QString sqlText() const;

    Params &params() { return m_params; }
    const Params &params() const { return m_params; }
    // rtl::DatabaseError "Parameter 'X' not found".
    Param &paramByName(const QString &name) { return m_params.paramByName(name); }

    // Runs the statement without rows (an open query is closed first).
    void execSql();
    // Runs the statement and hands its rows over in packets instead of
    // keeping them (the query stays closed): the first packet once its values
    // take about `firstBytes` bytes, each later one at `packetBytes`, the
    // last with the rest; one empty packet when there are no rows. Columns
    // as open() gives them. `take` returns false to read no further.
    void fetchPackets(qint64 firstBytes, qint64 packetBytes,
                      const std::function<bool(DataPacket &)> &take);
    // Rows the last execSql() changed (-1 when the driver cannot tell).
    int rowsAffected() const { return m_rowsAffected; }
    void prepare();
    void unprepare();
    bool prepared() const;
    // Prepares the statement; true when the engine tells that it only reads
    // (SQLite does; false means "cannot tell" on other engines).
    bool statementIsReadOnly();

    bool cachedUpdates() const { return m_cachedUpdates; }
    // Turning it off with pending changes raises; cancel or apply them first.
    void setCachedUpdates(bool cached);
    // Writes the pending changes inside one transaction (or savepoint), each
    // change in its own savepoint. Changes written leave the change log at
    // once; failed ones stay pending. More than maxErrors failures (maxErrors
    // -1: no limit) undo the whole apply and every change stays pending.
    // Returns the number of failed changes.
    int applyUpdates(int maxErrors = -1);
    // Forgets the pending changes (the records keep their values).
    void commitUpdates();
    // The message of each failed change of the last applyUpdates(), in order.
    const QStringList &updateErrors() const { return m_updateErrors; }

    // The table posts, deletes and applies write to; by default the first
    // table after FROM in the statement.
    QString updateTableName() const;
    void setUpdateTableName(const QString &table) { m_updateTableName = table; }

protected:
    void internalOpen() override;
    void internalClose() override;
    void internalPost() override;
    void internalDelete() override;

private:
    QObject *connectionObject() const;
    void setConnectionObject(QObject *connection);
    Connection &requireConnection() const;
    detail::PreparedStatement &preparedStatement();
    void releaseStatement();
    void fetchRows();
    FieldDefs resultFieldDefs(const QList<detail::ResultColumn> &columns) const;
    void writeCurrentChange(UpdateKind kind);
    const detail::TableColumns &columnsOf(const QString &table);

    Connection *m_connection = nullptr;
    QStringList m_sql;
    Params m_params;
    std::unique_ptr<detail::PreparedStatement> m_statement;
    bool m_cachedUpdates = false;
    QString m_updateTableName;
    int m_rowsAffected = -1;
    QStringList m_updateErrors;
    QHash<QString, detail::TableColumns> m_tables; // by upper-cased name
};

} // namespace db
