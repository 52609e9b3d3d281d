#pragma once
// The text of a settings file as its lines, each kept verbatim with its own
// line ending, so that changing one key rewrites only that line. Lines are
// read the way the private-profile functions read them: "[name]" opens a
// section, "name=value" is a key, a line starting with ";" is a comment, and
// any other line is kept but means nothing. Names are compared without regard
// to case; the first section and the first key of a name win.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rtl::detail
{

class IniDocument
{
public:
    static IniDocument parse(const QString &text);
    QString toString() const;

    QStringList sectionNames() const;
    bool hasSection(const QString &section) const;
    // Key names of the section in file order, each once.
    QStringList keyNames(const QString &section) const;
    // The value as read: trimmed, one pair of enclosing quotes removed.
    std::optional<QString> value(const QString &section, const QString &key) const;

    void setValue(const QString &section, const QString &key, const QString &value);
    // Adds an empty section when missing.
    void addSection(const QString &section);
    // Removes every section of the name with the lines inside it.
    void removeSection(const QString &section);
    // Removes every line of the key in every section of the name.
    void removeKey(const QString &section, const QString &key);

    // Whether a name or value can be written without changing the meaning of
    // the file: no line breaks, no "=" in key names, no "]" in section names,
    // no leading or trailing blanks in names, no key name that reads as a
    // comment or a section.
    static bool isStorableSection(const QString &section);
    static bool isStorableKey(const QString &key);
    static bool isStorableValue(const QString &value);

private:
    struct Line {
        QString text;
        QString end; // "\r\n", "\n", "\r" or "" for a last line without one
    };
    struct Range {
        int header; // index of the "[name]" line
        int end;    // one past the section's last line
    };

    std::vector<Range> sectionRanges(const QString &section) const;
    std::optional<Range> firstSection(const QString &section) const;
    int findKey(const Range &range, const QString &key) const;
    QString lineEnd() const;
    void insertLine(int index, const QString &text);

    std::vector<Line> m_lines;
};

} // namespace rtl::detail
