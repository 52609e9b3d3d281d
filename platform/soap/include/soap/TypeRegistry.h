#pragma once

#include "soap/Remotable.h"
#include "soap/SoapExport.h"
#include "soap/ValueKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace soap
{

// One property of a remotable type, in declaration order.
struct PropertyInfo {
    PropertyInfo() = default;
    PropertyInfo(QString name, ValueKind kind, QString typeName = {}, bool optional = true,
                 bool nillable = true)
        : name(std::move(name)), kind(kind), typeName(std::move(typeName)), optional(optional),
          nillable(nillable)
    {
    }

    QString name;
    ValueKind kind = ValueKind::Text;
    // For objects the class name, for enumerations the enumeration's name.
    QString typeName;
    bool optional = true;
    bool nillable = true;
    // The element name in messages when it differs from the property name.
    QString externalName;

    QString elementName() const { return externalName.isEmpty() ? name : externalName; }
};

struct LURIEN_SOAP_EXPORT TypeInfo {
    QString className;
    QString xmlName;
    QString xmlNamespace;
    QList<PropertyInfo> properties;
    std::function<std::unique_ptr<Remotable>()> create;

    const PropertyInfo *property(const QString &name) const;
    const PropertyInfo *propertyByElement(const QString &elementName) const;
};

struct EnumInfo {
    QString name;
    QString xmlName;
    QString xmlNamespace;
    QStringList values; // ordinal order
};

// Process-wide registry of remotable classes and enumerations.
class LURIEN_SOAP_EXPORT TypeRegistry
{
public:
    static TypeRegistry &instance();

    // Registers or replaces a class; the class name is the key.
    void registerType(TypeInfo info);
    // Registers a class that adds nothing to its base: same properties and
    // the base's XML name and namespace.
    void registerDerivedType(const QString &className, const QString &baseClassName,
                             std::function<std::unique_ptr<Remotable>()> create);
    void registerExternalPropertyName(const QString &className, const QString &property,
                                      const QString &externalName);
    void registerEnum(EnumInfo info);

    // Null when the class is not registered.
    const TypeInfo *type(const QString &className) const;
    const EnumInfo *enumeration(const QString &name) const;
    QStringList classNames() const;

    // A new, empty instance of a registered class; throws for an unknown one.
    std::unique_ptr<Remotable> create(const QString &className) const;

private:
    TypeInfo &typeOrThrow(const QString &className);

    std::map<QString, TypeInfo> m_types;
    std::map<QString, EnumInfo> m_enums;
};

} // namespace soap
