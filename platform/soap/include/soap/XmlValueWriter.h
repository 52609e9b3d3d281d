#pragma once

#include "soap/Remotable.h"
#include "soap/ValueKind.h"

#include <QStack>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>

namespace soap
{

extern const QString kXsiNamespace;

// Writes values and remotable objects as literal XML elements. Namespaces
// are given as default-namespace declarations, emitted only where an
// element's namespace differs from its parent's.
class XmlValueWriter
{
public:
    explicit XmlValueWriter(QXmlStreamWriter &xml);

    void startElement(const QString &xmlNamespace, const QString &name);
    void endElement();

    // An element with the value; an object's content is written in the
    // namespace of its registered type. A missing value (null variant, no
    // object) is written as nil.
    void writeValue(const QString &xmlNamespace, const QString &name, ValueKind kind,
                    const QString &typeName, const QVariant &value, const Remotable *object);
    // The assigned properties of an object, in declaration order.
    void writeObjectContent(const Remotable &object);

private:
    void writeNil(const QString &xmlNamespace, const QString &name);
    void writeText(const QString &text);

    QXmlStreamWriter &m_xml;
    QStack<QString> m_namespaces;
};

// The text form of a scalar value.
QString scalarText(ValueKind kind, const QString &typeName, const QVariant &value);

} // namespace soap
