#pragma once

#include "soap/Remotable.h"
#include "soap/ValueKind.h"

#include <QString>
#include <QVariant>
#include <QXmlStreamReader>

#include <memory>

namespace soap
{

// Reads what XmlValueWriter writes. Every function starts on an element's
// start and leaves the reader on that element's end.
class XmlValueReader
{
public:
    explicit XmlValueReader(QXmlStreamReader &xml);

    bool isNil() const;
    // A null variant for nil.
    QVariant readScalar(ValueKind kind, const QString &typeName);
    // Null for nil. Unknown child elements are skipped; each child read
    // marks its property assigned.
    std::unique_ptr<Remotable> readObject(const QString &className);

    // Moves to the next child start element of the current one; false at
    // the current element's end.
    bool nextChild();

private:
    QXmlStreamReader &m_xml;
};

} // namespace soap
