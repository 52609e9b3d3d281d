#pragma once

#include "soap/InvokableRegistry.h"
#include "soap/Remotable.h"
#include "soap/SoapExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace soap
{

extern const QString kEnvelopeNamespace;

// A parameter or result value by its part name. A scalar lives in value, an
// object in object; neither set means nil.
struct Argument {
    QString name;
    QVariant value;
    std::shared_ptr<Remotable> object;
};

// SOAP 1.1 document/literal messages of a registered interface. Parts left
// out of the arguments are absent from the message; a part without a value
// is written as nil where it is nillable and left out otherwise.
LURIEN_SOAP_EXPORT QByteArray writeRequest(const InterfaceInfo &interface,
                                           const QString &operationName,
                                           const std::vector<Argument> &arguments);
// The operation is found by the body's element; its name is returned in
// operationName.
LURIEN_SOAP_EXPORT std::vector<Argument>
readRequest(const InterfaceInfo &interface, const QByteArray &message, QString *operationName);

// The reply: the result part of a function, or the whole-message object of
// a procedure that carries one.
LURIEN_SOAP_EXPORT QByteArray writeResponse(const InterfaceInfo &interface,
                                            const QString &operationName,
                                            const std::vector<Argument> &results);
// A SOAP fault is raised as SoapError with the fault's text.
LURIEN_SOAP_EXPORT std::vector<Argument> readResponse(const InterfaceInfo &interface,
                                                      const QString &operationName,
                                                      const QByteArray &message);

} // namespace soap
