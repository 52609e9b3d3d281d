/*
 * Finds component classes by name, without regard to case. One name may hold several entries, one
 * for each binary image (program or shared library) that registered it, and a lookup prefers the
 * entry from the requester's own image. The single instance registers the data layer's classes
 * when it is first used.
 */
#include "db/ComponentRegistry.h"

#include "db/ClientDataSet.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Definition.h"
#include "db/LocalAppServer.h"
#include "db/Provider.h"
#include "db/Query.h"

#include <dlfcn.h>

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

// dladdr tells which loaded image holds the address, and its load base serves as the image's
// identity. Null means that the address is null or lies in no loaded image.
const void *ComponentRegistry::imageOf(const void *address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

// A second registration from the same image replaces the first; one from
// another image is kept beside it.
void ComponentRegistry::registerClass(const QString &className, ComponentClass entry)
{
    QList<ComponentClass> &entries = m_classes[className.toUpper()];
    for (ComponentClass &existing : entries) {
        if (existing.image == entry.image) {
            existing = std::move(entry);
            return;
        }
    }
    entries.append(std::move(entry));
}

void ComponentRegistry::unregisterClass(const QString &className, const void *image)
{
    const auto it = m_classes.find(className.toUpper());
    if (it == m_classes.end())
        return;
    it->removeIf([image](const ComponentClass &entry) { return entry.image == image; });
    // An empty list must not stay behind, as contains() looks only at the key.
    if (it->isEmpty())
        m_classes.erase(it);
}

bool ComponentRegistry::contains(const QString &className) const
{
    return m_classes.contains(className.toUpper());
}

const ComponentRegistry::ComponentClass &
ComponentRegistry::componentClass(const QString &className, const void *requester) const
{
    const auto it = m_classes.constFind(className.toUpper());
    if (it == m_classes.constEnd() || it->isEmpty())
        throw DefinitionError(QStringLiteral("Class %1 not found").arg(className));
    // A requester that is null, or whose image did not register the class, gets the first entry of
    // the list.
    if (const void *image = imageOf(requester)) {
        for (const ComponentClass &entry : *it)
            if (entry.image == image)
                return entry;
    }
    return it->constFirst();
}

} // namespace db
