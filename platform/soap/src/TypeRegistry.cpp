/*
 * Describes remotable classes and enumerations by name, so that XML is read and written from
 * tables instead of code for each class. The reader finds properties by element name and builds
 * objects through the stored factory, while the writer walks the same property list. A base class
 * has to be registered before a class derived from it, and a class before its properties get
 * external names; otherwise SoapError is thrown.
 */
#include "soap/TypeRegistry.h"

#include "soap/SoapError.h"

namespace soap
{

const PropertyInfo *TypeInfo::property(const QString &name) const
{
    for (const PropertyInfo &p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

const PropertyInfo *TypeInfo::propertyByElement(const QString &elementName) const
{
    for (const PropertyInfo &p : properties)
        if (p.elementName() == elementName)
            return &p;
    return nullptr;
}

TypeRegistry &TypeRegistry::instance()
{
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::registerType(TypeInfo info)
{
    // The key is a copy because info is moved from in the next line.
    const QString key = info.className;
    m_types[key] = std::move(info);
}

void TypeRegistry::registerDerivedType(const QString &className, const QString &baseClassName,
                                       std::function<std::unique_ptr<Remotable>()> create)
{
    // This is a copy, so the derived class takes over the base's properties as they stand now; an
    // external name registered on the base later does not reach it.
    TypeInfo derived = typeOrThrow(baseClassName);
    derived.className = className;
    derived.create = std::move(create);
    registerType(std::move(derived));
}

void TypeRegistry::registerExternalPropertyName(const QString &className, const QString &property,
                                                const QString &externalName)
{
    TypeInfo &info = typeOrThrow(className);
    for (PropertyInfo &p : info.properties) {
        if (p.name == property) {
            p.externalName = externalName;
            return;
        }
    }
    throw SoapError(
        QStringLiteral("La clase %1 no tiene la propiedad %2").arg(className, property));
}

void TypeRegistry::registerEnum(EnumInfo info)
{
    const QString key = info.name;
    m_enums[key] = std::move(info);
}

const TypeInfo *TypeRegistry::type(const QString &className) const
{
    const auto it = m_types.find(className);
    return it == m_types.end() ? nullptr : &it->second;
}

const EnumInfo *TypeRegistry::enumeration(const QString &name) const
{
    const auto it = m_enums.find(name);
    return it == m_enums.end() ? nullptr : &it->second;
}

QStringList TypeRegistry::classNames() const
{
    QStringList names;
    for (const auto &entry : m_types)
        names << entry.first;
    return names;
}

std::unique_ptr<Remotable> TypeRegistry::create(const QString &className) const
{
    const TypeInfo *info = type(className);
    // An entry without a factory is treated like an unknown class, since calling an empty
    // std::function would throw std::bad_function_call rather than SoapError.
    if (!info || !info->create)
        throw SoapError(QStringLiteral("Clase remota no registrada: %1").arg(className));
    return info->create();
}

TypeInfo &TypeRegistry::typeOrThrow(const QString &className)
{
    const auto it = m_types.find(className);
    if (it == m_types.end())
        throw SoapError(QStringLiteral("Clase remota no registrada: %1").arg(className));
    return it->second;
}

} // namespace soap
