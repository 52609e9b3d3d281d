#pragma once
// The current user's registry: a per-user store of keys ("Software\Lurien\X",
// with sub-paths separated by "\") holding named string values. Key and value
// names are compared without regard to case. The store is the file
// ~/.config/lurien/registry.ini, or the file named by LURIEN_REGISTRY_FILE:
// one section per key, named by its path, one line per value; the unnamed
// (default) value of a key is stored under "@".

#include "rtl/Exception.h"
#include "rtl/RtlExport.h"

#include <QString>
#include <QStringList>

namespace rtl
{

// A registry operation that failed (the store could not be written).
class LURIEN_RTL_EXPORT RegistryError : public Exception
{
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("ERegistryException"); }
};

class LURIEN_RTL_EXPORT Registry
{
public:
    // view64 selects the 64-bit view on the original platform; there is one
    // view here, so it is accepted and ignored.
    explicit Registry(bool view64 = false);

    // The file that holds the store.
    static QString storeFileName();

    // Whether a key exists (it has values, or was created, or has sub-keys).
    // A key starting with "\" is taken from the root, any other below the
    // current key.
    bool keyExists(const QString &key) const;
    // Makes key the current key; with canCreate it is created when missing,
    // otherwise a missing key returns false and leaves the current key alone.
    bool openKey(const QString &key, bool canCreate);
    // Goes back to the root.
    void closeKey();
    // The current key's path without a leading "\" ("" at the root).
    const QString &currentPath() const { return m_currentPath; }

    bool valueExists(const QString &name) const;
    // The value's text; "" when missing.
    QString readString(const QString &name) const;
    // Values written with no key open belong to the root. RegistryError when
    // the store cannot be written (or cannot hold the name or value: a line
    // break, "=" in the name).
    void writeString(const QString &name, const QString &value);
    // false when the value did not exist.
    bool deleteValue(const QString &name);
    // Removes a key with its values and sub-keys; false when it did not exist.
    bool deleteKey(const QString &key);
    // The value names of the current key.
    QStringList valueNames() const;
    // The names of the current key's direct sub-keys.
    QStringList keyNames() const;

private:
    QString absolutePath(const QString &key) const;

    QString m_currentPath;
};

} // namespace rtl
