/*
 * Keeps the pairs in two hashes, one for each direction of lookup, both filled by registerClass().
 * instance() builds the single registry on first use and reads the store file then, so later
 * registrations replace file entries with the same key.
 */
#include "wire/RemoteClassRegistry.h"

#include "rtl/IniFile.h"

#include <QDir>
#include <QMutexLocker>

namespace wire
{

RemoteClassRegistry &RemoteClassRegistry::instance()
{
    static RemoteClassRegistry registry;
    return registry;
}

RemoteClassRegistry::RemoteClassRegistry()
{
    loadStore();
}

QString RemoteClassRegistry::storeFile()
{
    const QString overridden = qEnvironmentVariable("LURIEN_CLASS_REGISTRY_FILE");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::homePath() + QStringLiteral("/.config/lurien/classes.ini");
}

void RemoteClassRegistry::loadStore()
{
    const rtl::IniFile store(storeFile());
    for (const QString &line : store.readSectionValues(QStringLiteral("CLSID"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QUuid classId = QUuid::fromString(line.left(equals).trimmed());
        const QString programId = line.mid(equals + 1).trimmed();
        // A line without "=" gives -1 here; it is skipped without an error, as is one with a
        // malformed identifier or an empty program.
        if (equals > 0 && !classId.isNull() && !programId.isEmpty())
            registerClass(classId, programId);
    }
}

void RemoteClassRegistry::registerClass(const QUuid &classId, const QString &programId)
{
    // Both hashes change under one lock, so a lookup never sees a pair half entered.
    QMutexLocker lock(&m_mutex);
    m_programs.insert(classId, programId);
    m_classes.insert(programId.toUpper(), classId);
}

QString RemoteClassRegistry::programIdOf(const QUuid &classId) const
{
    QMutexLocker lock(&m_mutex);
    return m_programs.value(classId);
}

QUuid RemoteClassRegistry::classIdOf(const QString &programId) const
{
    QMutexLocker lock(&m_mutex);
    return m_classes.value(programId.toUpper());
}

} // namespace wire
