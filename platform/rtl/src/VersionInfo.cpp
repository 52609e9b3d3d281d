/*
 * Reads version details from a note embedded in an ELF binary, found either in a file on disk or
 * in the loaded module that contains a given address. Both routes pass the note's bytes to decode,
 * which fills a VersionInfo through a table of key names. A binary without the note raises
 * OSError.
 */
#include "rtl/VersionInfo.h"

#include "ElfNotes.h"
#include "LoadedObject.h"
#include "rtl/Exception.h"
#include "rtl/SystemErrorText.h"

#include <QFile>

#include <cerrno>

namespace rtl
{

namespace
{

// The note that cmake/LurienVersionInfo.cmake places in each binary: owner
// "Lurien", type "LV", and as its contents the pairs key NUL value NUL.
constexpr char kNoteOwner[] = "Lurien";
constexpr quint32 kNoteType = 0x564c;

// Ties a key's text to a VersionInfo member, so decode and VersionInfo::value share one table and
// a new field needs one row there.
struct Key {
    const char *name;
    QString VersionInfo::*field;
};

constexpr Key kKeys[] = {
    {"CompanyName", &VersionInfo::companyName},
    {"FileDescription", &VersionInfo::fileDescription},
    {"FileVersion", &VersionInfo::fileVersion},
    {"InternalName", &VersionInfo::internalName},
    {"LegalCopyright", &VersionInfo::legalCopyright},
    {"LegalTrademarks", &VersionInfo::legalTrademarks},
    {"OriginalFilename", &VersionInfo::originalFilename},
    {"ProductName", &VersionInfo::productName},
    {"ProductVersion", &VersionInfo::productVersion},
    {"Comments", &VersionInfo::comments},
    {"PrivateBuild", &VersionInfo::privateBuild},
    {"SpecialBuild", &VersionInfo::specialBuild},
};

const Key *findKey(QLatin1StringView name)
{
    for (const Key &key : kKeys) {
        if (name.compare(QLatin1StringView(key.name), Qt::CaseInsensitive) == 0)
            return &key;
    }
    return nullptr;
}

VersionInfo decode(const QByteArray &contents)
{
    VersionInfo info;
    const QList<QByteArray> parts = contents.split('\0');
    // Steps through key and value pairs. "K\0V\0" splits into K, V and an empty tail, so the loop
    // stops at i = 2; a last key without a value is dropped too. Unknown keys are skipped, and a
    // repeated key keeps its last value.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (const Key *key = findKey(QLatin1StringView(parts[i])))
            info.*(key->field) = QString::fromUtf8(parts[i + 1]);
    }
    return info;
}

OSError noVersionInfo(const QString &file)
{
    return OSError(QStringLiteral("No se encontró información de versión en %1").arg(file));
}

} // namespace

QString VersionInfo::value(const QString &keyName) const
{
    // Held in a named variable because the view passed to findKey only points into these bytes.
    const QByteArray name = keyName.toLatin1();
    const Key *key = findKey(QLatin1StringView(name));
    // An unknown key and a known one the note did not set both give an empty string.
    return key ? this->*(key->field) : QString();
}

VersionInfo readVersionInfo(const QString &file)
{
    QFile binary(file);
    // Cleared so that an open failure that sets no errno does not report an older error's number.
    errno = 0;
    if (!binary.open(QIODevice::ReadOnly)) {
        throw OSError(
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(file, fileErrorText(binary)),
            errno);
    }
    const auto contents = detail::findNoteInFile(binary, kNoteOwner, kNoteType);
    if (!contents)
        throw noVersionInfo(file);
    return decode(*contents);
}

VersionInfo readVersionInfoOfAddress(const void *address)
{
    // The address selects the module: one inside a shared library yields that library's details,
    // not the main program's.
    const auto object = detail::loadedObjectOf(address);
    if (!object) {
        throw OSError(QStringLiteral("Ningún módulo cargado contiene la dirección %1")
                          .arg(quintptr(address), 0, 16));
    }
    if (const auto contents = detail::findNoteInMemory(*object, kNoteOwner, kNoteType))
        return decode(*contents);
    throw noVersionInfo(object->fileName);
}

QString versionLine(const void *address)
{
    const VersionInfo info = readVersionInfoOfAddress(address);
    // Fields absent from the note leave their side of the space empty; a missing note or module
    // throws from the call above.
    return info.internalName + u' ' + info.fileVersion;
}

} // namespace rtl
