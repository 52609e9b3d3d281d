/*
 * Turns argument lists into SOAP envelopes and back, guided by the registered interface. Both
 * writers share writeMessage, and Direction chooses between the parameters and the result. The
 * readers pass one QXmlStreamReader along, and its position is their shared state: enterBody
 * leaves it on the body's first child, matchesBody only looks at that element, and readParts
 * consumes it. A fault, an unregistered operation or an unexpected body element ends in a
 * SoapError.
 */
#include "soap/Envelope.h"

#include "soap/SoapError.h"
#include "soap/TypeRegistry.h"
#include "soap/XmlValueReader.h"
#include "soap/XmlValueWriter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace soap
{

const QString kEnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

namespace
{

enum class Direction { Request, Response };

const OperationInfo &operationOf(const InterfaceInfo &interface, const QString &name)
{
    const OperationInfo *op = interface.operation(name);
    if (!op)
        throw SoapError(QStringLiteral("Operación no registrada: %1.%2").arg(interface.name, name));
    return *op;
}

// Lists the parts a message may carry. A whole-message operation uses its parameters both ways;
// otherwise a reply has the result alone, or no part for a procedure.
QList<PartInfo> partsOf(const OperationInfo &op, Direction direction)
{
    if (direction == Direction::Request || op.wholeMessageParameter)
        return op.parameters;
    return op.result ? QList<PartInfo>{*op.result} : QList<PartInfo>{};
}

const TypeInfo &typeOf(const QString &className)
{
    const TypeInfo *type = TypeRegistry::instance().type(className);
    if (!type)
        throw SoapError(QStringLiteral("Clase remota no registrada: %1").arg(className));
    return *type;
}

// The first match wins, so a second argument of the same name is not written. The pointer refers
// into the caller's vector.
const Argument *find(const std::vector<Argument> &arguments, const QString &name)
{
    for (const Argument &a : arguments)
        if (a.name == name)
            return &a;
    return nullptr;
}

QString partNamespace(const InterfaceInfo &interface, const PartInfo &part)
{
    return part.xmlNamespace.isEmpty() ? interface.xmlNamespace : part.xmlNamespace;
}

// A request to an operation named Add is wrapped in Add, its reply in AddResponse.
QString wrapperName(const OperationInfo &op, Direction direction)
{
    return direction == Direction::Request ? op.name : op.name + QStringLiteral("Response");
}

QByteArray writeMessage(const InterfaceInfo &interface, const QString &operationName,
                        const std::vector<Argument> &arguments, Direction direction)
{
    const OperationInfo &op = operationOf(interface, operationName);
    const QList<PartInfo> parts = partsOf(op, direction);
    // Names are checked up front because the writing loop below walks the registered parts and
    // would silently drop a misspelled argument.
    for (const Argument &a : arguments) {
        const bool known = std::any_of(parts.begin(), parts.end(),
                                       [&](const PartInfo &p) { return p.name == a.name; });
        if (!known)
            throw SoapError(QStringLiteral("La operación %1 no tiene el parámetro %2")
                                .arg(operationName, a.name));
    }

    QByteArray message;
    QXmlStreamWriter xml(&message);
    xml.writeStartDocument();
    // Declared before the first start element, so both prefixes land on Envelope and are in scope
    // throughout the message.
    xml.writeNamespace(kEnvelopeNamespace, QStringLiteral("SOAP-ENV"));
    xml.writeNamespace(kXsiNamespace, QStringLiteral("xsi"));
    xml.writeStartElement(kEnvelopeNamespace, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelopeNamespace, QStringLiteral("Body"));
    XmlValueWriter values(xml);
    if (op.wholeMessageParameter) {
        const Argument *a = parts.isEmpty() ? nullptr : find(arguments, parts.first().name);
        if (!a || !a->object)
            throw SoapError(
                QStringLiteral("La operación %1 necesita su objeto").arg(operationName));
        // The element name comes from the object's own class, while matchesBody goes by the class
        // named in the part. A derived class must share that XML name and namespace to be
        // recognised on reading.
        const TypeInfo &type = typeOf(a->object->className());
        values.startElement(type.xmlNamespace, type.xmlName);
        values.writeObjectContent(*a->object);
        values.endElement();
    } else {
        values.startElement(interface.xmlNamespace, wrapperName(op, direction));
        // Walking the parts rather than the arguments fixes the element order: for parts A, B the
        // arguments B, A are still written as A, B.
        for (const PartInfo &part : parts) {
            const Argument *a = find(arguments, part.name);
            if (!a)
                continue;
            // Only the member that fits the kind counts, so an Object part with a value but no
            // object is still missing.
            const bool missing = part.kind == ValueKind::Object ? !a->object : a->value.isNull();
            if (missing && !part.nillable)
                continue;
            values.writeValue(partNamespace(interface, part), part.name, part.kind, part.typeName,
                              a->value, a->object.get());
        }
        values.endElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer drops characters XML cannot carry and only flags it.
    if (xml.hasError())
        throw SoapError(QStringLiteral("El mensaje de %1 tiene caracteres que XML no admite")
                            .arg(operationName));
    return message;
}

// Expects the reader on the Fault element and reads all its children before throwing. Only the
// local name is compared, and each child is consumed to its end so that nextChild() finds the next
// sibling.
[[noreturn]] void raiseFault(QXmlStreamReader &xml)
{
    QString text;
    XmlValueReader values(xml);
    while (values.nextChild()) {
        if (xml.name() == QLatin1String("faultstring"))
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    throw SoapError(text.isEmpty() ? QStringLiteral("Error SOAP sin descripción") : text);
}

// Leaves the reader on the body's first child element.
void enterBody(QXmlStreamReader &xml)
{
    XmlValueReader values(xml);
    if (!values.nextChild() || xml.name() != QLatin1String("Envelope") ||
        xml.namespaceUri() != kEnvelopeNamespace)
        throw SoapError(QStringLiteral("El mensaje no es un sobre SOAP"));
    while (values.nextChild()) {
        if (xml.name() == QLatin1String("Body") && xml.namespaceUri() == kEnvelopeNamespace) {
            // Even an operation without parameters sends its wrapper element, so an empty Body is
            // an error.
            if (!values.nextChild())
                throw SoapError(QStringLiteral("El sobre SOAP no tiene contenido"));
            // Tested before returning, so that a fault raises its own text instead of failing
            // later as an unexpected element. This holds for requests too, as both readers come
            // through here.
            if (xml.name() == QLatin1String("Fault") && xml.namespaceUri() == kEnvelopeNamespace)
                raiseFault(xml);
            return;
        }
        // Skips a Header or other sibling whole; otherwise nextChild() would step into its
        // children and could take a nested element for the Body.
        xml.skipCurrentElement();
    }
    throw SoapError(QStringLiteral("El sobre SOAP no tiene cuerpo"));
}

// Starts on the part's element and leaves the reader on its end, which the loop in readParts
// relies on. For nil the argument is still returned, with a null value or no object.
Argument readPart(XmlValueReader &values, const PartInfo &part)
{
    Argument a{part.name, {}, nullptr};
    if (part.kind == ValueKind::Object)
        a.object = values.readObject(part.typeName);
    else
        a.value = values.readScalar(part.kind, part.typeName);
    return a;
}

std::vector<Argument> readParts(QXmlStreamReader &xml, const OperationInfo &op, Direction direction)
{
    XmlValueReader values(xml);
    std::vector<Argument> arguments;
    // The reader already stands on the object's own element, so it is read in place; a nextChild()
    // here would step inside it.
    if (op.wholeMessageParameter) {
        arguments.push_back(readPart(values, op.parameters.first()));
        return arguments;
    }
    const QList<PartInfo> parts = partsOf(op, direction);
    // Arguments come out in message order. Absent parts get no entry, and a repeated element gives
    // two entries of the same name.
    while (values.nextChild()) {
        const auto part = std::find_if(parts.begin(), parts.end(),
                                       [&](const PartInfo &p) { return p.name == xml.name(); });
        // Unknown elements are passed over, so a message with extra parts can still be read.
        if (part == parts.end())
            xml.skipCurrentElement();
        else
            arguments.push_back(readPart(values, *part));
    }
    return arguments;
}

bool matchesBody(const OperationInfo &op, const QXmlStreamReader &xml, const QString &wrapper,
                 const QString &xmlNamespace)
{
    if (!op.wholeMessageParameter)
        return xml.name() == wrapper && xml.namespaceUri() == xmlNamespace;
    // A whole-message operation has no wrapper and is known by its object's element. It must have
    // at least one parameter, and that class must be registered, because typeOf throws otherwise.
    const TypeInfo &type = typeOf(op.parameters.first().typeName);
    return xml.name() == type.xmlName && xml.namespaceUri() == type.xmlNamespace;
}

} // namespace

QByteArray writeRequest(const InterfaceInfo &interface, const QString &operationName,
                        const std::vector<Argument> &arguments)
{
    return writeMessage(interface, operationName, arguments, Direction::Request);
}

QByteArray writeResponse(const InterfaceInfo &interface, const QString &operationName,
                         const std::vector<Argument> &results)
{
    return writeMessage(interface, operationName, results, Direction::Response);
}

std::vector<Argument> readRequest(const InterfaceInfo &interface, const QByteArray &message,
                                  QString *operationName)
{
    QXmlStreamReader xml(message);
    enterBody(xml);
    // The first match in declaration order wins, so two whole-message operations with the same
    // parameter type cannot be told apart and the earlier one is chosen.
    for (const OperationInfo &op : interface.operations) {
        if (matchesBody(op, xml, wrapperName(op, Direction::Request), interface.xmlNamespace)) {
            // The name is optional for the caller and is set before the parts are read, so it is
            // already there if reading them throws.
            if (operationName)
                *operationName = op.name;
            return readParts(xml, op, Direction::Request);
        }
    }
    throw SoapError(QStringLiteral("Operación desconocida en el mensaje: %1").arg(xml.name()));
}

std::vector<Argument> readResponse(const InterfaceInfo &interface, const QString &operationName,
                                   const QByteArray &message)
{
    // Looked up before parsing, so an unregistered operation fails whatever the message holds.
    const OperationInfo &op = operationOf(interface, operationName);
    QXmlStreamReader xml(message);
    enterBody(xml);
    // For a whole-message operation the wrapper name is ignored and the reply must carry the same
    // element as the request.
    if (!matchesBody(op, xml, wrapperName(op, Direction::Response), interface.xmlNamespace))
        throw SoapError(QStringLiteral("Respuesta inesperada: %1").arg(xml.name()));
    // For a plain procedure there are no parts to match, so the children are skipped and the
    // vector is empty.
    return readParts(xml, op, Direction::Response);
}

} // namespace soap
