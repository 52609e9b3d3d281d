/*
 * Wraps dlopen, dlsym and dlclose in an owner of one library handle. Loading turns a suite name
 * into a file name, tries the copy already loaded, then the search folders, then the loader's own
 * path, and throws OSError when nothing opens. Moves hand the handle over, so one object closes
 * it. Failures of loading and of symbol lookup leave their text in a per-thread string.
 */
#include "rtl/DynLib.h"

#include "LoadedObject.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace rtl
{

namespace
{

// A success does not clear this, so it is meaningful only right after a failure on the same
// thread.
thread_local QString t_lastError;

// dlerror also clears the pending error, so a call whose result is ignored discards an old one.
QString takeLoaderError()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

void *open(const QString &file)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call.
    return dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
}

// The folders looked in before the loader's own path: the asking library's,
// the program's, and the program's ../lib.
QStringList searchFolders(const void *callerAddress)
{
    QStringList folders;
    const auto caller = detail::loadedObjectOf(
        callerAddress ? callerAddress : reinterpret_cast<const void *>(&searchFolders));
    if (caller)
        folders.append(QFileInfo(caller->fileName).absolutePath());
    const QString programFolder = QFileInfo(detail::programFileName()).absolutePath();
    folders.append(programFolder);
    folders.append(QDir::cleanPath(programFolder + QStringLiteral("/../lib")));
    // Keeps the first occurrence, so the search order stands.
    folders.removeDuplicates();
    return folders;
}

// RTLD_NOLOAD also adds a reference, which release() gives back.
void *loadFromSearchPath(const QString &fileName, const void *callerAddress)
{
    // A library of that name already loaded is the one used, wherever it came from.
    if (void *loaded = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_NOLOAD))
        return loaded;
    for (const QString &folder : searchFolders(callerAddress)) {
        const QString candidate = resolveCaseInsensitive(folder + u'/' + fileName);
        // The first file found decides: if it fails to open, later folders are not tried.
        if (QFileInfo(candidate).isFile())
            return open(candidate);
    }
    return open(fileName);
}

QString loadedFileName(void *handle)
{
    link_map *map = nullptr;
    // The main program has an empty name in the link map.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name)
        return detail::programFileName();
    return QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath();
}

} // namespace

DynLib::DynLib(DynLib &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_fileName(std::move(other.m_fileName))
{
}

DynLib &DynLib::operator=(DynLib &&other) noexcept
{
    if (this != &other) {
        // The handle held so far must be closed before it is overwritten.
        release();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_fileName = std::move(other.m_fileName);
    }
    return *this;
}

DynLib::~DynLib()
{
    release();
}

QString DynLib::fileNameFor(const QString &suiteName)
{
    const QString name = suiteName.trimmed();
    if (name.contains(u'/') || name.endsWith(u".so") || name.contains(u".so."))
        return name;
    // "Ventas.BPL" becomes "libVentas.so"; "libVentas.so.2" was returned unchanged above.
    QString base = name;
    if (base.endsWith(u".dll", Qt::CaseInsensitive) || base.endsWith(u".bpl", Qt::CaseInsensitive))
        base.chop(4);
    return QStringLiteral("lib") + base + QStringLiteral(".so");
}

DynLib DynLib::load(const QString &suiteName, const void *callerAddress)
{
    const QString fileName = fileNameFor(suiteName);
    takeLoaderError();
    void *handle =
        fileName.contains(u'/') ? open(fileName) : loadFromSearchPath(fileName, callerAddress);
    if (!handle) {
        // Read once and kept, because a second dlerror call would return null.
        t_lastError = takeLoaderError();
        throw OSError(
            QStringLiteral("No se pudo cargar la librería %1: %2").arg(suiteName, t_lastError));
    }
    DynLib library;
    library.m_handle = handle;
    library.m_fileName = loadedFileName(handle);
    return library;
}

QString DynLib::fileOfAddress(const void *address)
{
    const auto object = detail::loadedObjectOf(address);
    return object ? object->fileName : QString();
}

QString DynLib::lastError()
{
    return t_lastError;
}

void *DynLib::resolve(const char *symbol) const
{
    // An empty object yields null and leaves lastError() as it was.
    if (!m_handle)
        return nullptr;
    takeLoaderError();
    void *address = dlsym(m_handle, symbol);
    if (!address)
        t_lastError = takeLoaderError();
    return address;
}

void DynLib::release()
{
    // The handle is nulled as it is closed, so a repeated call closes nothing.
    if (m_handle)
        dlclose(std::exchange(m_handle, nullptr));
    m_fileName.clear();
}

} // namespace rtl
