#pragma once
// An application server inside the process: client data sets reach the
// providers registered here by name, without a network in between (tests, and
// tools that run the module's data sets on a local database).

#include "db/AppServer.h"
#include "db/DbExport.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace db
{

class Provider;

class LURIEN_DB_EXPORT LocalAppServer : public QObject, public AppServer
{
    Q_OBJECT

public:
    explicit LocalAppServer(QObject *parent = nullptr);
    ~LocalAppServer() override;

    // By name without regard to case; the provider is not owned.
    void addProvider(const QString &name, Provider *provider);
    void removeProvider(const QString &name);
    // rtl::DatabaseError "Provider not found: X".
    Provider &provider(const QString &name) const;

    DataPacket getRecords(const ProviderRequest &request) override;
    ExecuteResult execute(const ProviderRequest &request) override;
    ApplyResult applyUpdates(const QString &providerName, const DataPacket &delta,
                             int maxErrors) override;

private:
    QHash<QString, QPointer<Provider>> m_providers; // by upper-cased name
};

} // namespace db
