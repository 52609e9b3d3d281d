/*
 * Stores properties by name in two maps, scalars as QVariant and nested objects as owned pointers.
 */
#include "soap/Remotable.h"

namespace soap
{

Remotable::~Remotable() = default;

bool Remotable::isAssigned(const QString &property) const
{
    // Only the key counts: a property set to a null value or null object is still assigned, which
    // lets XmlValueWriter tell "send nil" from "leave out".
    return m_values.contains(property) || m_objects.count(property) > 0;
}

void Remotable::unassign(const QString &property)
{
    m_values.remove(property);
    m_objects.erase(property);
}

QVariant Remotable::value(const QString &property) const
{
    return m_values.value(property);
}

void Remotable::setValue(const QString &property, const QVariant &value)
{
    m_values.insert(property, value);
}

Remotable *Remotable::object(const QString &property) const
{
    const auto it = m_objects.find(property);
    return it == m_objects.end() ? nullptr : it->second.get();
}

void Remotable::setObject(const QString &property, std::unique_ptr<Remotable> object)
{
    // An object already held under this name is destroyed here, so pointers to it from object()
    // become invalid.
    m_objects[property] = std::move(object);
}

} // namespace soap
