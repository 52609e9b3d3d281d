#pragma once
// Stored definitions of data modules: the components, their properties,
// statement parameters and persistent fields, read from a JSON definition
// file (usually a Qt resource built into the module). The format is
// described in platform/db/DEFINITIONS.md.

#include "db/DbExport.h"
#include "rtl/Exception.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace db
{

// A definition that is missing, is no valid JSON, or names an unknown class,
// property, field type or component.
class LURIEN_DB_EXPORT DefinitionError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
    QString className() const override { return QStringLiteral("EReadError"); }
};

// Creates the components of the definition as children of `owner`, sets
// their properties, parameters and fields, then completes each (loaded())
// in the order of the file. DefinitionError when anything is wrong; the
// components created before the fault are deleted again.
LURIEN_DB_EXPORT void loadDefinition(QObject *owner, const QString &path);
LURIEN_DB_EXPORT void loadDefinitionText(QObject *owner, const QByteArray &json,
                                         const QString &sourceName);

// The child of `owner` with that object name and class; DefinitionError when
// there is none (a definition and its code disagree).
LURIEN_DB_EXPORT QObject *findComponent(QObject *owner, const QString &name);
template <class T> T *component(QObject *owner, const QString &name)
{
    QObject *object = findComponent(owner, name);
    T *typed = qobject_cast<T *>(object);
    if (!typed)
        throw DefinitionError(QStringLiteral("Component '%1' of '%2' is a %3, not a %4")
                                  .arg(name, owner->objectName(),
                                       QString::fromLatin1(object->metaObject()->className()),
                                       QString::fromLatin1(T::staticMetaObject.className())));
    return typed;
}

} // namespace db
