#include "db/ComponentRegistry.h"

#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Definition.h"
#include "db/LocalAppServer.h"
#include "db/Provider.h"
#include "db/Query.h"

namespace db
{

ComponentRegistry &ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

// The data layer's own classes, under their names without namespace.
ComponentRegistry::ComponentRegistry()
{
    registerClass<Connection>(QStringLiteral("Connection"));
    registerClass<Query>(QStringLiteral("Query"));
    registerClass<ClientDataSet>(QStringLiteral("ClientDataSet"));
    registerClass<DataSource>(QStringLiteral("DataSource"));
    registerClass<Provider>(QStringLiteral("Provider"));
    registerClass<LocalAppServer>(QStringLiteral("LocalAppServer"));
}

void ComponentRegistry::registerClass(const QString &className, ComponentClass entry)
{
    m_classes.insert(className.toUpper(), std::move(entry));
}

bool ComponentRegistry::contains(const QString &className) const
{
    return m_classes.contains(className.toUpper());
}

const ComponentRegistry::ComponentClass &
ComponentRegistry::componentClass(const QString &className) const
{
    const auto it = m_classes.constFind(className.toUpper());
    if (it == m_classes.constEnd())
        throw DefinitionError(QStringLiteral("Class %1 not found").arg(className));
    return *it;
}

} // namespace db
