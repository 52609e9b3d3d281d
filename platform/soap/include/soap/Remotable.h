#pragma once

#include "soap/SoapExport.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace soap
{

// Base of every message type. Each property has an "assigned" flag, set when
// a value is stored; only assigned properties travel in a message. An
// assigned property without a value (null variant or no object) is sent as
// nil where the property is nillable. Objects held by a property are owned by
// the holder and freed with it.
class LURIEN_SOAP_EXPORT Remotable
{
public:
    Remotable() = default;
    virtual ~Remotable();
    Remotable(const Remotable &) = delete;
    Remotable &operator=(const Remotable &) = delete;

    // The key under which the class is registered in the type registry.
    virtual QString className() const = 0;

    bool isAssigned(const QString &property) const;
    void unassign(const QString &property);

    QVariant value(const QString &property) const;
    void setValue(const QString &property, const QVariant &value);

    Remotable *object(const QString &property) const;
    void setObject(const QString &property, std::unique_ptr<Remotable> object);

private:
    QHash<QString, QVariant> m_values;
    std::map<QString, std::unique_ptr<Remotable>> m_objects;
};

} // namespace soap
