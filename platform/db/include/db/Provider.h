#pragma once
// The server side of a client data set: over a local query, it fetches the
// rows of a statement into a data packet, runs statements without rows, and
// writes a client's delta back to the query's table with a per-row error
// carrying the database's message.
//
// A fetch runs exactly one read-only statement: a text with several
// statements is refused, on SQLite the prepared statement must not write,
// and on PostgreSQL the fetch runs in a read-only transaction. A client's own
// statement text replaces the query's only when allowCommandText is set.
// Column names in a delta must be fields of the query; values always travel
// as bound parameters.

#include "db/AppServer.h"
#include "db/ChangeLog.h"
#include "db/DataPacket.h"
#include "db/DbExport.h"
#include "db/Params.h"
#include "db/Query.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace db
{

class DataSet;

class LURIEN_DB_EXPORT Provider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *dataSet READ dataSetObject WRITE setDataSetObject)
    Q_PROPERTY(UpdateMode updateMode READ updateMode WRITE setUpdateMode)
    Q_PROPERTY(QString updateTableName READ updateTableName WRITE setUpdateTableName)
    Q_PROPERTY(bool allowCommandText READ allowCommandText WRITE setAllowCommandText)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    // Which columns locate the row of an update or delete.
    enum class UpdateMode {
        WhereAll,     // every column (long texts and blobs excepted)
        WhereChanged, // the key and the changed columns
        WhereKeyOnly, // the key: fields flagged InKey, else the table's primary key
    };
    Q_ENUM(UpdateMode)

    // (sender, source data set, delta data set, update kind, applied): set
    // applied to true when the handler wrote the change itself. The delta
    // data set stands on the change; oldValue/newValue of its fields give the
    // original and the changed values.
    using BeforeUpdateRecord =
        std::function<void(Provider &sender, DataSet &sourceDataSet, DataSet &deltaDataSet,
                           UpdateKind kind, bool &applied)>;

    explicit Provider(QObject *parent = nullptr);
    ~Provider() override;

    Query *query() const { return m_query; }
    void setQuery(Query *query) { m_query = query; }
    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    // Empty: the query's update table.
    const QString &updateTableName() const { return m_updateTableName; }
    void setUpdateTableName(const QString &table) { m_updateTableName = table; }
    bool allowCommandText() const { return m_allowCommandText; }
    void setAllowCommandText(bool allow) { m_allowCommandText = allow; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The rows of the query (or of commandText), with the given parameter
    // values; the query is closed again afterwards.
    DataPacket getRecords(const QString &commandText, const Params &params);
    // The same rows handed over in packets as they are read (Query::
    // fetchPackets), under the same guard, so that no more than one packet
    // is held; columns in the statement's order.
    void streamRecords(const QString &commandText, const Params &params, qint64 firstBytes,
                       qint64 packetBytes, const std::function<bool(DataPacket &)> &take);
    // Runs the query's statement (or commandText) without rows: the rows it
    // changed and the parameters.
    ExecuteResult execute(const QString &commandText, const Params &params);
    // maxErrors -1: every change is tried and the good ones stay; otherwise
    // more than maxErrors failures undo the whole delta.
    ApplyResult applyUpdates(const DataPacket &delta, int maxErrors);

    BeforeUpdateRecord beforeUpdateRecord;

private:
    QObject *dataSetObject() const;
    void setDataSetObject(QObject *object);
    Query &requireQuery() const;
    void useStatement(const QString &commandText, const Params &params);

    QPointer<Query> m_query;
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    QString m_updateTableName;
    bool m_allowCommandText = false;
    bool m_readOnly = false;
};

} // namespace db
