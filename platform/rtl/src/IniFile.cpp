/*
 * Gives typed access to a settings file that is read afresh on each call: the object holds only
 * the path, so a read sees what other programs have saved since. Reads decode and parse the whole
 * file, then look up one answer. Changes pass through editFile, which locks, reads, parses,
 * applies a lambda to the document and saves the result if the text differs. Names and values to
 * be added are checked before that, so a refused one leaves the file untouched.
 */
#include "rtl/IniFile.h"

#include "IniDocument.h"
#include "IniFileText.h"
#include "rtl/Exception.h"
#include "rtl/SystemErrorText.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include <cerrno>

namespace rtl
{

using detail::IniDocument;

namespace
{

// How long a writer waits for another writer of the same file.
constexpr int kLockWaitMs = 5000;

// A file that cannot be opened counts as an empty UTF-8 text, so reads give their defaults and a
// first write starts from nothing.
detail::IniText readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return detail::decodeIniText(file.readAll());
}

void writeText(const QString &path, const detail::IniText &text)
{
    QSaveFile file(path);
    // In a folder where no temporary file can be made, write in place.
    file.setDirectWriteFallback(true);
    // Cleared so that the number handed to the exception is not left over from an earlier call.
    errno = 0;
    // QSaveFile collects the bytes in a temporary file and replaces the target only in commit(),
    // so the chain must end there; without commit() nothing would be saved.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(detail::encodeIniText(text)) >= 0 && file.commit();
    if (!written) {
        throw InOutError(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, fileErrorText(file)),
            errno);
    }
}

// Integers as the platform reads them from settings: an optional sign, then
// decimal digits, or hexadecimal digits after "$" or "0x" (hexadecimal may
// use all 32 bits, "$FFFFFFFF" being -1).
std::optional<int> parseInteger(const QString &text)
{
    QStringView digits(text);
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits = digits.mid(1);
    int base = 10;
    if (digits.startsWith(u'$')) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.size() > 2 && digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        // The size test above keeps a bare "0x" out of this branch; it stays decimal and is
        // refused below for its "x".
        base = 16;
        digits = digits.mid(2);
    }
    // Qt's conversion would also take blanks, a second sign or a prefix.
    if (digits.isEmpty() || !digits.front().isLetterOrNumber() || digits.contains(u'x') ||
        digits.contains(u'X'))
        return std::nullopt;
    bool ok = false;
    const qint64 magnitude = digits.toLongLong(&ok, base);
    const qint64 value = negative ? -magnitude : magnitude;
    // Decimal stops at 2147483647, while hexadecimal may go up to 4294967295. The lower limit is
    // the same for both, so "-$FFFFFFFF" is refused.
    const qint64 highest = base == 16 ? qint64(UINT_MAX) : qint64(INT_MAX);
    if (!ok || value < INT_MIN || value > highest)
        return std::nullopt;
    // Going through quint32 keeps the low 32 bits: "$FFFFFFFF" is 4294967295 here and comes out as
    // -1.
    return int(quint32(value));
}

// Reads the file, lets editDocument change it, and saves it when it changed,
// holding a lock so that two writers cannot lose each other's change.
template <typename Edit> void editFile(const QString &path, Edit &&editDocument)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    // Only a lock held by someone else stops the edit. When the lock file cannot be created at
    // all, as in a folder without write permission, the edit goes on without it.
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError)
        throw InOutError(QStringLiteral("El archivo %1 está bloqueado por otro proceso").arg(path));
    // Read only once the lock is held, so that the edit builds on the last writer's result. The
    // lock is released when this function returns, after the write.
    detail::IniText text = readText(path);
    IniDocument document = IniDocument::parse(text.text);
    editDocument(document);
    QString changed = document.toString();
    // An edit that leaves the text as it was writes nothing, so it neither touches an existing
    // file nor creates a missing one.
    if (changed == text.text)
        return;
    // Only the text is replaced; the encoding found by readText stays with it for the write.
    text.text = std::move(changed);
    writeText(path, text);
}

IniDocument readDocument(const QString &path)
{
    return IniDocument::parse(readText(path).text);
}

void checkStorable(const QString &path, bool storable, const QString &what)
{
    if (!storable) {
        throw InOutError(QStringLiteral("No se puede guardar %1 en el archivo %2").arg(what, path));
    }
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return readDocument(m_path).value(section, key).value_or(def);
}

// The default stands in both for a missing key and for a value that parseInteger refuses, such as
// "12abc".
int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const std::optional<QString> text = readDocument(m_path).value(section, key);
    return text ? parseInteger(*text).value_or(def) : def;
}

// Any integer other than 0 is true. A word such as "true" is no integer, so it gives the default.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkStorable(m_path, IniDocument::isStorableSection(section),
                  QStringLiteral("la sección \"%1\"").arg(section));
    checkStorable(m_path, IniDocument::isStorableKey(key),
                  QStringLiteral("la clave \"%1\"").arg(key));
    checkStorable(m_path, IniDocument::isStorableValue(value),
                  QStringLiteral("un valor con saltos de línea"));
    editFile(m_path, [&](IniDocument &document) { document.setValue(section, key, value); });
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::addSection(const QString &section)
{
    checkStorable(m_path, IniDocument::isStorableSection(section),
                  QStringLiteral("la sección \"%1\"").arg(section));
    editFile(m_path, [&](IniDocument &document) { document.addSection(section); });
}

QStringList IniFile::sections() const
{
    return readDocument(m_path).sectionNames();
}

QStringList IniFile::readSection(const QString &section) const
{
    return readDocument(m_path).keyNames(section);
}

// Names and values come from one parsed document, so a write in between cannot mix two states. The
// values are those value() returns, without outer blanks or enclosing quotes, not the lines as
// they stand in the file.
QStringList IniFile::readSectionValues(const QString &section) const
{
    const IniDocument document = readDocument(m_path);
    QStringList lines;
    for (const QString &key : document.keyNames(section))
        lines.append(key + u'=' + document.value(section, key).value_or(QString()));
    return lines;
}

// The name is not checked as in addSection, because it is only searched for and never written.
void IniFile::eraseSection(const QString &section)
{
    editFile(m_path, [&](IniDocument &document) { document.removeSection(section); });
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    editFile(m_path, [&](IniDocument &document) { document.removeKey(section, key); });
}

bool IniFile::sectionExists(const QString &section) const
{
    return readDocument(m_path).hasSection(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return readDocument(m_path).value(section, key).has_value();
}

} // namespace rtl
