#pragma once
// The in-memory client data set: rows from a data packet (fetched from a
// provider of its application server, loaded from a file or text, or created
// from field definitions), every change kept in the change log until it is
// applied through the provider, merged or cancelled; failed changes go to the
// reconcile-error handler.

#include "db/AppServer.h"
#include "db/DataPacket.h"
#include "db/DataSet.h"
#include "db/DbExport.h"
#include "db/Params.h"
#include "db/ReconcileError.h"

#include <QString>

#include <functional>
#include <optional>

namespace db
{

class LURIEN_DB_EXPORT ClientDataSet : public DataSet
{
    Q_OBJECT
    Q_PROPERTY(QString commandText READ commandText WRITE setCommandText)
    Q_PROPERTY(QString providerName READ providerName WRITE setProviderName)
    Q_PROPERTY(QObject *remoteServer READ remoteServerObject WRITE setRemoteServerObject)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool logChanges READ logChanges WRITE setLogChanges)

public:
    // The reconcile handler sees the failed change as the current record of
    // `dataSet`, a data set over the delta (oldValue/newValue of its fields
    // give the original and changed values); with Correct, the values it
    // leaves in that record replace the pending change's.
    using ReconcileHandler = std::function<void(DataSet &dataSet, ReconcileError &error,
                                                UpdateKind kind, ReconcileAction &action)>;

    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    // --- where the rows come from
    const QString &commandText() const { return m_commandText; }
    virtual void setCommandText(const QString &text);
    const QString &providerName() const { return m_providerName; }
    void setProviderName(const QString &name) { m_providerName = name; }
    AppServer *remoteServer() const { return m_remoteServer; }
    void setRemoteServer(AppServer *server) { m_remoteServer = server; }
    Params &params() { return m_params; }
    const Params &params() const { return m_params; }

    // An empty data set from the field definitions (opens it).
    void createDataSet();
    // Drops every row and every pending change.
    void emptyDataSet();
    // Runs the command text through the provider (no rows come back): the
    // rows it changed and the parameters; the values of output parameters
    // replace those of params().
    ExecuteResult execute();

    // --- data packets
    // The rows with the pending changes (row states), as saved to a file.
    DataPacket data() const;
    // Replaces the rows (and pending changes) with the packet's; opens.
    void setData(const DataPacket &packet);
    void setData(DataPacket &&packet);
    // Only the pending changes.
    DataPacket delta() const;
    QString xmlData() const { return data().toXml(); }
    void setXmlData(const QString &xml) { setData(DataPacket::fromXml(xml)); }
    void loadFromFile(const QString &path);
    void saveToFile(const QString &path) const;

    // --- applying
    // Sends the delta to the provider; changes it applied leave the log,
    // each failed one goes to onReconcileError (no handler: Skip). Returns the
    // number of errors. rtl::DatabaseError when no server or provider is set.
    // An error the handler raises ends the reconciling (the later failures
    // stay pending) and goes on to the caller once the applied changes have
    // left the log.
    int applyUpdates(int maxErrors);
    ReconcileHandler onReconcileError;
    Notify beforeApplyUpdates, afterApplyUpdates;

protected:
    void internalOpen() override;
    void internalClose() override;

private:
    QObject *remoteServerObject() const;
    void setRemoteServerObject(QObject *server);
    void checkProvider() const;
    void openFromPacket(DataPacket &&packet);
    void appendChange(DataPacket &packet, const Change &change) const;
    void reconcile(const ApplyResult &result);

    QString m_commandText;
    QString m_providerName;
    AppServer *m_remoteServer = nullptr;
    Params m_params;
    std::optional<DataPacket> m_pendingPacket; // set by setData, used by the next open
    bool m_creating = false;                   // createDataSet is opening
};

} // namespace db
