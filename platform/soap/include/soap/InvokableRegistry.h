#pragma once

#include "soap/SoapExport.h"
#include "soap/ValueKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace soap
{

// A parameter or the result of an operation.
struct PartInfo {
    PartInfo() = default;
    PartInfo(QString name, ValueKind kind, QString typeName = {}, bool optional = false,
             bool nillable = false, QString xmlNamespace = {})
        : name(std::move(name)), kind(kind), typeName(std::move(typeName)), optional(optional),
          nillable(nillable), xmlNamespace(std::move(xmlNamespace))
    {
    }

    QString name;
    ValueKind kind = ValueKind::Text;
    QString typeName; // class name of an object, name of an enumeration
    bool optional = false;
    bool nillable = false;
    // Namespace the element is qualified with; empty: the interface's.
    QString xmlNamespace;
};

struct OperationInfo {
    QString name;
    QList<PartInfo> parameters;
    std::optional<PartInfo> result; // none for procedures
    // The request and the reply are the one object parameter itself,
    // written as an element of its type's XML name.
    bool wholeMessageParameter = false;
};

struct LURIEN_SOAP_EXPORT InterfaceInfo {
    QString name;
    QString xmlNamespace;
    QString encoding = QStringLiteral("utf-8");
    QString soapActionPattern; // "%operationName%" stands for the operation
    bool documentStyle = true;
    QList<OperationInfo> operations; // declaration order

    const OperationInfo *operation(const QString &name) const;
    QString soapAction(const QString &operationName) const;
};

// Process-wide registry of the invokable interfaces.
class LURIEN_SOAP_EXPORT InvokableRegistry
{
public:
    static InvokableRegistry &instance();

    void registerInterface(const QString &name, const QString &xmlNamespace,
                           const QString &encoding, const QString &soapActionPattern,
                           bool documentStyle);
    void registerOperation(const QString &interfaceName, OperationInfo operation);
    // The element that carries the operation's result.
    void registerResultName(const QString &interfaceName, const QString &operationName,
                            const QString &resultName);
    // Optional/nillable flags and the qualifying namespace of a parameter, or
    // of the result when parameterName is the result's name.
    void registerPartOptions(const QString &interfaceName, const QString &operationName,
                             const QString &partName, bool optional, bool nillable,
                             const QString &xmlNamespace = {});

    const InterfaceInfo *interface(const QString &name) const;
    QStringList interfaceNames() const;

private:
    InterfaceInfo &interfaceOrThrow(const QString &name);
    OperationInfo &operationOrThrow(const QString &interfaceName, const QString &operationName);

    std::map<QString, InterfaceInfo> m_interfaces;
};

} // namespace soap
