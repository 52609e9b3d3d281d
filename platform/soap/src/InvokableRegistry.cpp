/*
 * Keeps, in one shared instance, what is known about each callable interface: namespace, encoding,
 * action pattern and operations, keyed by interface name. Registration runs from the outside in,
 * first the interface, then its operations, then result names and part options, because each later
 * step looks up what an earlier one stored and throws SoapError when it is missing. The const
 * lookups answer an unknown name with nullptr instead of throwing.
 */
#include "soap/InvokableRegistry.h"

#include "soap/SoapError.h"

namespace soap
{

const OperationInfo *InterfaceInfo::operation(const QString &name) const
{
    for (const OperationInfo &op : operations)
        if (op.name == name)
            return &op;
    return nullptr;
}

QString InterfaceInfo::soapAction(const QString &operationName) const
{
    QString action = soapActionPattern;
    // The replacement works in place, so it runs on a copy and the stored pattern stays reusable.
    // The pattern "urn:x#%operationName%" with the name "Sum" gives "urn:x#Sum"; a pattern without
    // the placeholder comes back unchanged.
    return action.replace(QStringLiteral("%operationName%"), operationName);
}

InvokableRegistry &InvokableRegistry::instance()
{
    static InvokableRegistry registry;
    return registry;
}

void InvokableRegistry::registerInterface(const QString &name, const QString &xmlNamespace,
                                          const QString &encoding, const QString &soapActionPattern,
                                          bool documentStyle)
{
    // The entry is created on first use. Registering the same name again overwrites the fields
    // below but keeps the operations already added.
    InterfaceInfo &info = m_interfaces[name];
    info.name = name;
    info.xmlNamespace = xmlNamespace;
    info.encoding = encoding;
    info.soapActionPattern = soapActionPattern;
    info.documentStyle = documentStyle;
}

void InvokableRegistry::registerOperation(const QString &interfaceName, OperationInfo operation)
{
    InterfaceInfo &info = interfaceOrThrow(interfaceName);
    for (OperationInfo &existing : info.operations) {
        if (existing.name == operation.name) {
            // A repeated name replaces the whole operation at its place in the list, so a result
            // name or part options set earlier are lost unless the new value carries them.
            existing = std::move(operation);
            return;
        }
    }
    info.operations << std::move(operation);
}

void InvokableRegistry::registerResultName(const QString &interfaceName,
                                           const QString &operationName, const QString &resultName)
{
    OperationInfo &op = operationOrThrow(interfaceName, operationName);
    if (!op.result)
        throw SoapError(QStringLiteral("La operación %1 no tiene resultado").arg(operationName));
    op.result->name = resultName;
}

void InvokableRegistry::registerPartOptions(const QString &interfaceName,
                                            const QString &operationName, const QString &partName,
                                            bool optional, bool nillable,
                                            const QString &xmlNamespace)
{
    OperationInfo &op = operationOrThrow(interfaceName, operationName);
    PartInfo *part = nullptr;
    // The result is matched by its current name, so registerResultName has to run before options
    // are set under the new name.
    if (op.result && op.result->name == partName)
        part = &*op.result;
    // This loop runs after the result check and does not stop at a match, so a parameter named
    // like the result wins over it.
    for (PartInfo &p : op.parameters)
        if (p.name == partName)
            part = &p;
    if (!part)
        throw SoapError(QStringLiteral("La operación %1 no tiene el parámetro %2")
                            .arg(operationName, partName));
    part->optional = optional;
    part->nillable = nillable;
    part->xmlNamespace = xmlNamespace;
}

const InterfaceInfo *InvokableRegistry::interface(const QString &name) const
{
    const auto it = m_interfaces.find(name);
    return it == m_interfaces.end() ? nullptr : &it->second;
}

QStringList InvokableRegistry::interfaceNames() const
{
    QStringList names;
    for (const auto &entry : m_interfaces)
        names << entry.first;
    return names;
}

InterfaceInfo &InvokableRegistry::interfaceOrThrow(const QString &name)
{
    const auto it = m_interfaces.find(name);
    if (it == m_interfaces.end())
        throw SoapError(QStringLiteral("Interfaz no registrada: %1").arg(name));
    return it->second;
}

OperationInfo &InvokableRegistry::operationOrThrow(const QString &interfaceName,
                                                   const QString &operationName)
{
    InterfaceInfo &info = interfaceOrThrow(interfaceName);
    for (OperationInfo &op : info.operations)
        if (op.name == operationName)
            return op;
    throw SoapError(
        QStringLiteral("Operación no registrada: %1.%2").arg(interfaceName, operationName));
}

} // namespace soap
