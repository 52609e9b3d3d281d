#pragma once
// Settings files with the private-profile semantics the suite relies on:
// section and key names compared without regard to case, a missing file or
// key reads as the default, and writing one key keeps every other line of
// the file (other sections, keys, comments and lines it does not understand).
// Every write is saved at once, through a temporary file renamed over the
// original, so a failed write never leaves half a file behind.

#include "rtl/RtlExport.h"

#include <QString>
#include <QStringList>

namespace rtl
{

class LURIEN_RTL_EXPORT IniFile
{
public:
    explicit IniFile(const QString &path);

    const QString &fileName() const { return m_path; }

    // The value as written after "=", blanks around it trimmed and one pair of
    // enclosing quotes (double or single) removed; def when the section or key
    // is missing or the file cannot be read.
    QString readString(const QString &section, const QString &key,
                       const QString &def = QString()) const;
    // The value as a decimal integer, or hexadecimal after "0x" or "$"; def
    // when missing or not a number.
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    // "0" is false, any other integer is true; def when missing or not a number.
    bool readBool(const QString &section, const QString &key, bool def = false) const;

    // Sets one key, adding the section and key when missing; the value reads
    // back exactly as given (enclosing blanks or quotes are protected by a pair
    // of double quotes). InOutError when the file cannot be written, or when a
    // name or value cannot be stored in it (line breaks, "=" in a key name,
    // "]" in a section name, blanks around a name).
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    // Adds an empty section when missing.
    void addSection(const QString &section);

    // Section names, in file order.
    QStringList sections() const;
    // Key names of a section, in file order.
    QStringList readSection(const QString &section) const;
    // "key=value" for each key of a section, in file order.
    QStringList readSectionValues(const QString &section) const;

    // Removes a section with all its keys; nothing when missing.
    void eraseSection(const QString &section);
    // Removes one key; nothing when missing.
    void deleteKey(const QString &section, const QString &key);

    // Whether the file has the section's header (even without keys).
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

private:
    QString m_path;
};

} // namespace rtl
