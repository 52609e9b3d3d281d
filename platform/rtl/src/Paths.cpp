#include "rtl/Paths.h"

#include "rtl/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace rtl
{

namespace
{

// The suite's root on the original platform, below the drive.
const QString kOriginalRoot = QStringLiteral("lurien");

// The entry of folder whose name equals name without regard to case (an exact
// match first); "" when there is none.
QString matchingEntry(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

QString joined(const QString &base, const QString &name)
{
    if (base.isEmpty())
        return name;
    return base.endsWith(u'/') ? base + name : base + u'/' + name;
}

// Appends components to base, each matched to an existing entry without
// regard to case until the first one that does not exist.
QString appendResolved(QString base, const QStringList &components)
{
    bool resolving = true;
    for (const QString &component : components) {
        if (resolving) {
            const QString entry = matchingEntry(base, component);
            resolving = !entry.isEmpty();
            base = joined(base, resolving ? entry : component);
        } else {
            base = joined(base, component);
        }
    }
    return base;
}

// The components of a relative path with "." dropped and ".." taking away the
// component before it; a ".." with nothing before it is dropped too, so the
// result never climbs above where it starts.
QStringList confinedComponents(const QString &relativePath)
{
    QStringList components;
    for (const QString &component : relativePath.split(u'/', Qt::SkipEmptyParts)) {
        if (component == u"..") {
            if (!components.isEmpty())
                components.removeLast();
        } else if (component != u".") {
            components.append(component);
        }
    }
    return components;
}

} // namespace

QString suiteRoot()
{
    const QString configured = qEnvironmentVariable("LURIEN_ROOT");
    const QString root =
        configured.isEmpty() ? QDir::home().filePath(QStringLiteral("Lurien")) : configured;
    return QDir::cleanPath(QDir::current().absoluteFilePath(root));
}

QString suitePath(const QString &windowsStylePath)
{
    QString path = windowsStylePath.trimmed();
    if (path.startsWith(u'/'))
        return resolveCaseInsensitive(path);
    path.replace(u'\\', u'/');

    static const QRegularExpression drivePrefix(QStringLiteral("^([A-Za-z]):"));
    const QRegularExpressionMatch drive = drivePrefix.match(path);
    const bool rooted = drive.hasMatch() || path.startsWith(u'/');
    if (rooted) {
        // "c:\Lurien\..." or "\Lurien\...": the part below the original root.
        const bool onDriveC =
            !drive.hasMatch() || drive.captured(1).compare(u"c", Qt::CaseInsensitive) == 0;
        QStringList components = path.mid(drive.capturedLength()).split(u'/', Qt::SkipEmptyParts);
        const bool belowRoot = onDriveC && drive.capturedLength() + 1 < path.size() &&
                               path.at(drive.capturedLength()) == u'/' && !components.isEmpty() &&
                               components.front().compare(kOriginalRoot, Qt::CaseInsensitive) == 0;
        if (!belowRoot) {
            throw InOutError(QStringLiteral("La ruta %1 está fuera de la carpeta de Lurien")
                                 .arg(windowsStylePath));
        }
        components.removeFirst();
        path = components.join(u'/');
    }
    return appendResolved(suiteRoot(), confinedComponents(path));
}

QString resolveCaseInsensitive(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString clean = QDir::cleanPath(path);
    QStringList components = clean.split(u'/', Qt::SkipEmptyParts);
    QString base = clean.startsWith(u'/') ? QStringLiteral("/") : QString();
    // Cleaning leaves ".." only in front of a relative path: keep them as given.
    while (!components.isEmpty() && components.front() == u"..") {
        base = joined(base, components.front());
        components.removeFirst();
    }
    if (components.size() == 1 && components.front() == u".")
        components.clear();
    const QString resolved = appendResolved(base, components);
    return resolved.isEmpty() ? QStringLiteral(".") : resolved;
}

} // namespace rtl
