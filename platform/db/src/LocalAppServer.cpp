/*
 * Routes record, execute and update requests to providers registered in the same process. Each
 * request names its provider; `provider` looks it up without regard to case, and the call is
 * forwarded with its result returned unchanged. A provider must therefore be added before the
 * first request that names it.
 */
#include "db/LocalAppServer.h"

#include "db/Provider.h"

#include "rtl/Exception.h"

namespace db
{

LocalAppServer::LocalAppServer(QObject *parent) : QObject(parent) {}

LocalAppServer::~LocalAppServer() = default;

void LocalAppServer::addProvider(const QString &name, Provider *provider)
{
    m_providers.insert(name.toUpper(), provider);
}

void LocalAppServer::removeProvider(const QString &name)
{
    m_providers.remove(name.toUpper());
}

Provider &LocalAppServer::provider(const QString &name) const
{
    // An unknown name yields a null pointer, which becomes the exception below, so callers can use
    // the returned reference without a test.
    const QPointer<Provider> found = m_providers.value(name.toUpper());
    if (!found)
        throw rtl::DatabaseError(QStringLiteral("No se encontró el proveedor: %1").arg(name));
    return *found;
}

DataPacket LocalAppServer::getRecords(const ProviderRequest &request)
{
    return provider(request.providerName).getRecords(request.commandText, request.params);
}

ExecuteResult LocalAppServer::execute(const ProviderRequest &request)
{
    return provider(request.providerName).execute(request.commandText, request.params);
}

ApplyResult LocalAppServer::applyUpdates(const QString &providerName, const DataPacket &delta,
                                         int maxErrors)
{
    return provider(providerName).applyUpdates(delta, maxErrors);
}

} // namespace db
