/*
 * Keeps a registry-like tree of keys and values in an INI file, where each section is named by the
 * full path of a key. An object holds only the path of its current key, and each operation opens
 * the store for itself. Key arguments pass through absolutePath, which resolves them against the
 * current key, while value operations act on the current key directly. The empty path is the root,
 * which is also where a new or closed object stands.
 */
#include "rtl/Registry.h"

#include "rtl/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace rtl
{

namespace
{

// A key path in the store's spelling: no leading, trailing or doubled "\".
QString normalizedKey(const QString &key)
{
    return key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

// The added backslash keeps siblings apart: "Soft\App" covers "Soft\App\X" but not "Soft\Apple".
// An empty key is the root and covers every section.
bool isSameOrBelow(const QString &section, const QString &key)
{
    if (key.isEmpty())
        return true;
    return section.compare(key, Qt::CaseInsensitive) == 0 ||
           section.startsWith(key + u'\\', Qt::CaseInsensitive);
}

// The store keeps the unnamed (default) value of a key under "@".
QString storedName(const QString &valueName)
{
    return valueName.isEmpty() ? QStringLiteral("@") : valueName;
}

IniFile store()
{
    return IniFile(Registry::storeFileName());
}

} // namespace

// The choice of view has no effect: both views share the one store.
Registry::Registry(bool view64)
{
    Q_UNUSED(view64);
}

QString Registry::storeFileName()
{
    const QString configured = qEnvironmentVariable("LURIEN_REGISTRY_FILE");
    if (!configured.isEmpty())
        return configured;
    return QDir::home().filePath(QStringLiteral(".config/lurien/registry.ini"));
}

bool Registry::keyExists(const QString &key) const
{
    const QString path = absolutePath(key);
    if (path.isEmpty())
        return true;
    const QStringList sections = store().sections();
    // A key also exists when only a deeper section names it: a section "A\B\C" is enough for
    // "A\B".
    return std::any_of(sections.begin(), sections.end(),
                       [&](const QString &section) { return isSameOrBelow(section, path); });
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    const QString path = absolutePath(key);
    // The path is already absolute, so it gets a leading backslash; otherwise keyExists would
    // resolve it against the current key again, turning "A\B" under "A" into "A\A\B".
    if (!keyExists(path.isEmpty() ? QStringLiteral("\\") : u'\\' + path)) {
        if (!canCreate)
            return false;
        try {
            const QString storeFile = storeFileName();
            QDir().mkpath(QFileInfo(storeFile).absolutePath());
            IniFile(storeFile).addSection(path);
        } catch (const Exception &) {
            return false;
        }
    }
    // Reached only on success, so a failed open leaves the previous key current.
    m_currentPath = path;
    return true;
}

void Registry::closeKey()
{
    m_currentPath.clear();
}

bool Registry::valueExists(const QString &name) const
{
    return store().valueExists(m_currentPath, storedName(name));
}

QString Registry::readString(const QString &name) const
{
    return store().readString(m_currentPath, storedName(name));
}

void Registry::writeString(const QString &name, const QString &value)
{
    const QString storeFile = storeFileName();
    try {
        // The folder may not exist before the first write.
        QDir().mkpath(QFileInfo(storeFile).absolutePath());
        IniFile(storeFile).writeString(m_currentPath, storedName(name), value);
    } catch (const Exception &error) {
        throw RegistryError(
            QStringLiteral("No se pudo guardar el valor %1: %2").arg(name, error.message()));
    }
}

bool Registry::deleteValue(const QString &name)
{
    if (!valueExists(name))
        return false;
    store().deleteKey(m_currentPath, storedName(name));
    return true;
}

bool Registry::deleteKey(const QString &key)
{
    const QString path = absolutePath(key);
    // The root is refused, because its empty path would match every section and wipe the store.
    if (path.isEmpty())
        return false;
    IniFile file = store();
    bool found = false;
    for (const QString &section : file.sections()) {
        // Subkeys are sections of their own, so they have to be erased along with the key.
        if (isSameOrBelow(section, path)) {
            file.eraseSection(section);
            found = true;
        }
    }
    // The current key may have been the deleted one or below it; the object then goes back to the
    // root.
    if (isSameOrBelow(m_currentPath, path))
        closeKey();
    return found;
}

QStringList Registry::valueNames() const
{
    QStringList names = store().readSection(m_currentPath);
    for (QString &name : names) {
        // Turns the stored "@" back into the empty name that callers use for the default value.
        if (name == storedName(QString()))
            name.clear();
    }
    return names;
}

QStringList Registry::keyNames() const
{
    QStringList names;
    const QString prefix = m_currentPath.isEmpty() ? QString() : m_currentPath + u'\\';
    for (const QString &section : store().sections()) {
        if (section.isEmpty() || !section.startsWith(prefix, Qt::CaseInsensitive) ||
            section.size() == prefix.size())
            continue;
        // Only the next path component counts: below "A", both "A\B" and "A\B\C" give "B", which
        // is listed once whatever its case.
        const QString child = section.mid(prefix.size()).section(u'\\', 0, 0);
        if (!names.contains(child, Qt::CaseInsensitive))
            names.append(child);
    }
    return names;
}

QString Registry::absolutePath(const QString &key) const
{
    // A leading backslash makes the key absolute; otherwise it is taken relative to the current
    // key.
    if (key.startsWith(u'\\') || m_currentPath.isEmpty())
        return normalizedKey(key);
    return normalizedKey(m_currentPath + u'\\' + key);
}

} // namespace rtl
