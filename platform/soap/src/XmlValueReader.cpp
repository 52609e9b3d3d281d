/*
 * Turns XML elements into scalars and object trees, guided by the property tables in TypeRegistry.
 * Each read starts with the stream on an element's start tag and finishes on its matching end tag;
 * readObject relies on this when it steps from child to child and recurses into nested objects.
 * Malformed XML and unreadable values end in SoapError.
 */
#include "soap/XmlValueReader.h"

#include "soap/SoapError.h"
#include "soap/TypeRegistry.h"
#include "soap/XmlValueWriter.h"

namespace soap
{

namespace
{

QVariant parseScalar(ValueKind kind, const QString &typeName, const QString &text)
{
    bool ok = true;
    QVariant result;
    switch (kind) {
    case ValueKind::Int32:
        result = text.trimmed().toInt(&ok);
        break;
    case ValueKind::Int64:
        result = text.trimmed().toLongLong(&ok);
        break;
    case ValueKind::Text:
        // Text keeps its surrounding whitespace; the other scalar kinds are trimmed before they
        // are parsed.
        result = text;
        break;
    case ValueKind::Bytes: {
        const auto decoded = QByteArray::fromBase64Encoding(
            text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        result = *decoded;
        break;
    }
    case ValueKind::Enumeration: {
        const EnumInfo *info = TypeRegistry::instance().enumeration(typeName);
        // The position in the list becomes the value: with the values A, B, C the text " B " gives
        // 1. An unknown enumeration or text gives -1, which is rejected below.
        const qsizetype ordinal = info ? info->values.indexOf(text.trimmed()) : -1;
        ok = ordinal >= 0;
        result = int(ordinal);
        break;
    }
    case ValueKind::Object:
        ok = false;
        break;
    }
    if (!ok)
        throw SoapError(QStringLiteral("Valor no válido en el mensaje: \"%1\"").arg(text));
    return result;
}

} // namespace

XmlValueReader::XmlValueReader(QXmlStreamReader &xml) : m_xml(xml) {}

bool XmlValueReader::isNil() const
{
    const auto nil = m_xml.attributes().value(kXsiNamespace, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

QVariant XmlValueReader::readScalar(ValueKind kind, const QString &typeName)
{
    // The nil check has to come first, while the stream is still on the start tag that carries the
    // attributes.
    if (isNil()) {
        m_xml.skipCurrentElement();
        return {};
    }
    const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError())
        throw SoapError(QStringLiteral("Mensaje mal formado: %1").arg(m_xml.errorString()));
    return parseScalar(kind, typeName, text);
}

std::unique_ptr<Remotable> XmlValueReader::readObject(const QString &className)
{
    if (isNil()) {
        m_xml.skipCurrentElement();
        return nullptr;
    }
    const TypeRegistry &registry = TypeRegistry::instance();
    const TypeInfo *type = registry.type(className);
    // An unregistered class throws here, so type is not null when the loop below uses it.
    std::unique_ptr<Remotable> object = registry.create(className);
    while (nextChild()) {
        // Elements that match no property are skipped whole. A nil child is stored as null and so
        // counts as assigned, while an absent one stays unassigned.
        const PropertyInfo *p = type->propertyByElement(m_xml.name().toString());
        if (!p)
            m_xml.skipCurrentElement();
        else if (p->kind == ValueKind::Object)
            object->setObject(p->name, readObject(p->typeName));
        else
            object->setValue(p->name, readScalar(p->kind, p->typeName));
    }
    return object;
}

bool XmlValueReader::nextChild()
{
    // Whitespace and comments between children are passed over. An end tag is taken as the
    // parent's, which holds only if the previous child was consumed completely. Truncated or
    // broken XML ends the loop and reaches the throw.
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        default:
            break;
        }
    }
    throw SoapError(QStringLiteral("Mensaje mal formado: %1").arg(m_xml.errorString()));
}

} // namespace soap
