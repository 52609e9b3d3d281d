/*
 * Writes scalars and object trees as XML elements, in the form XmlValueReader takes back. An
 * object's properties come out in the order of its TypeRegistry entry, and nested objects recurse
 * through writeValue. A stack of namespaces follows the open elements, so each startElement needs
 * its endElement.
 */
#include "soap/XmlValueWriter.h"

#include "soap/SoapError.h"
#include "soap/TypeRegistry.h"

namespace soap
{

const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

XmlValueWriter::XmlValueWriter(QXmlStreamWriter &xml) : m_xml(xml) {}

void XmlValueWriter::startElement(const QString &xmlNamespace, const QString &name)
{
    m_xml.writeStartElement(name);
    // The default namespace is declared only where it differs from the parent's: for nested
    // elements in A, A and B, the first and third declare it. The call follows writeStartElement
    // so that the declaration belongs to this element.
    if (m_namespaces.isEmpty() || m_namespaces.top() != xmlNamespace)
        m_xml.writeDefaultNamespace(xmlNamespace);
    m_namespaces.push(xmlNamespace);
}

void XmlValueWriter::endElement()
{
    m_xml.writeEndElement();
    m_namespaces.pop();
}

void XmlValueWriter::writeNil(const QString &xmlNamespace, const QString &name)
{
    startElement(xmlNamespace, name);
    m_xml.writeAttribute(kXsiNamespace, QStringLiteral("nil"), QStringLiteral("true"));
    endElement();
}

void XmlValueWriter::writeText(const QString &text)
{
    // A reader turns a literal carriage return into a line feed; as a
    // character reference it survives.
    const QStringList pieces = text.split(QLatin1Char('\r'));
    // A reference goes before each piece but the first: "a\r\nb" splits into "a" and "\nb" and is
    // written as a, the reference, then the line feed and b.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            m_xml.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            m_xml.writeCharacters(pieces[i]);
    }
}

void XmlValueWriter::writeValue(const QString &xmlNamespace, const QString &name, ValueKind kind,
                                const QString &typeName, const QVariant &value,
                                const Remotable *object)
{
    // Objects are judged by the pointer alone and other kinds by the value alone. Nil is written
    // without asking whether the property allows it; writeObjectContent decides that beforehand.
    if (kind == ValueKind::Object ? object == nullptr : value.isNull()) {
        writeNil(xmlNamespace, name);
        return;
    }
    startElement(xmlNamespace, name);
    if (kind == ValueKind::Object)
        writeObjectContent(*object);
    else
        writeText(scalarText(kind, typeName, value));
    endElement();
}

void XmlValueWriter::writeObjectContent(const Remotable &object)
{
    const TypeInfo *type = TypeRegistry::instance().type(object.className());
    if (!type)
        throw SoapError(QStringLiteral("Clase remota no registrada: %1").arg(object.className()));
    for (const PropertyInfo &p : type->properties) {
        if (!object.isAssigned(p.name))
            continue;
        const Remotable *child = object.object(p.name);
        const QVariant value = object.value(p.name);
        // An assigned property that is null is sent as nil if it is nillable and left out
        // otherwise. Unassigned ones were already skipped above.
        const bool missing = p.kind == ValueKind::Object ? child == nullptr : value.isNull();
        if (missing && !p.nillable)
            continue;
        writeValue(type->xmlNamespace, p.elementName(), p.kind, p.typeName, value, child);
    }
}

QString scalarText(ValueKind kind, const QString &typeName, const QVariant &value)
{
    switch (kind) {
    case ValueKind::Int32:
        return QString::number(value.toInt());
    case ValueKind::Int64:
        return QString::number(value.toLongLong());
    case ValueKind::Text:
        return value.toString();
    case ValueKind::Bytes:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case ValueKind::Enumeration: {
        const EnumInfo *info = TypeRegistry::instance().enumeration(typeName);
        // The ordinal is a 0-based index into the values: with two values, 1 gives the second,
        // while 2 or -1 throws.
        const int ordinal = value.toInt();
        if (!info || ordinal < 0 || ordinal >= info->values.size())
            throw SoapError(
                QStringLiteral("Valor %1 fuera de la enumeración %2").arg(ordinal).arg(typeName));
        return info->values.at(ordinal);
    }
    // Objects have no scalar form and fall out of the switch to the throw below; writeValue sends
    // them to writeObjectContent instead.
    case ValueKind::Object:
        break;
    }
    throw SoapError(QStringLiteral("Un objeto no tiene forma de texto"));
}

} // namespace soap
