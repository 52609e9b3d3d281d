/*
 * Splits settings text into lines, answers queries about sections and keys, and edits single
 * lines. parse() and toString() are exact inverses as long as nothing is edited. No index of names
 * is kept: queries run parseLine() over the lines again, so an edit leaves no lookup table to
 * update. Edits first locate a section through sectionRanges() and then change m_lines, after
 * which the ranges found earlier may no longer fit.
 */
#include "IniDocument.h"

namespace rtl::detail
{

namespace
{

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;
    int valueStart = 0; // for keys: the index just after "="
};

// Classifies one line by its first character that is not blank. Lines with an unclosed "[",
// without "=", or with nothing before the "=" stay Other, so they are kept but never matched. Only
// the first "=" separates: "a=b=c" is key "a" with valueStart 2.
ParsedLine parseLine(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i == text.size() || text.at(i) == u';')
        return {};
    if (text.at(i) == u'[') {
        const qsizetype close = text.indexOf(u']', i + 1);
        if (close < 0)
            return {};
        return {LineKind::Section, text.mid(i + 1, close - i - 1).trimmed(), 0};
    }
    const qsizetype equals = text.indexOf(u'=', i);
    if (equals < 0)
        return {};
    QString name = text.mid(i, equals - i).trimmed();
    if (name.isEmpty())
        return {};
    return {LineKind::Key, std::move(name), int(equals + 1)};
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isEnclosedInQuotes(const QString &text)
{
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

QString readValue(const QString &lineText, int valueStart)
{
    const QString value = lineText.mid(valueStart).trimmed();
    return isEnclosedInQuotes(value) ? value.mid(1, value.size() - 2) : value;
}

// The text to write for a value so that reading it gives the value back:
// values whose blanks or quotes reading would remove get one pair of
// double quotes around them.
QString writtenValue(const QString &value)
{
    // The empty check comes first because front() and back() need at least one character. A value
    // 'x' with its own single quotes is written as "'x'", and reading takes off only the outer
    // pair.
    const bool wouldChange =
        !value.isEmpty() &&
        (value.front().isSpace() || value.back().isSpace() || isEnclosedInQuotes(value));
    return wouldChange ? u'"' + value + u'"' : value;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

// Splits at "\r\n", "\n" or a lone "\r". "a\r\nb" becomes the lines "a" with ending "\r\n" and "b"
// with an empty ending. A break at the very end adds no further empty line, and empty text gives
// no lines.
IniDocument IniDocument::parse(const QString &text)
{
    IniDocument document;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += (text.at(next) == u'\r' && next + 1 < text.size() && text.at(next + 1) == u'\n')
                        ? 2
                        : 1;
        document.m_lines.push_back({text.mid(start, end - start), text.mid(end, next - end)});
        start = next;
    }
    return document;
}

QString IniDocument::toString() const
{
    QString text;
    for (const Line &line : m_lines)
        text += line.text + line.end;
    return text;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        const ParsedLine parsed = parseLine(line.text);
        // Sections that differ only in case are listed once, in the spelling that comes first.
        if (parsed.kind == LineKind::Section && !names.contains(parsed.name, Qt::CaseInsensitive))
            names.append(parsed.name);
    }
    return names;
}

bool IniDocument::hasSection(const QString &section) const
{
    return firstSection(section).has_value();
}

QStringList IniDocument::keyNames(const QString &section) const
{
    QStringList names;
    // Only the first section of the name is listed, the same one value() reads from, so every key
    // returned here can be looked up there.
    if (const auto range = firstSection(section)) {
        for (int i = range->header + 1; i < range->end; ++i) {
            const ParsedLine parsed = parseLine(m_lines[i].text);
            if (parsed.kind == LineKind::Key && !names.contains(parsed.name, Qt::CaseInsensitive))
                names.append(parsed.name);
        }
    }
    return names;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const auto range = firstSection(section);
    if (!range)
        return std::nullopt;
    const int index = findKey(*range, key);
    if (index < 0)
        return std::nullopt;
    const QString &text = m_lines[index].text;
    return readValue(text, parseLine(text).valueStart);
}

// The names must pass isStorableSection() and isStorableKey(). A header written with another name
// might not read back as that section, and the range dereferenced below would not exist.
void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString written = writtenValue(value);
    // Adding the section first ensures that firstSection() finds one; it does nothing when the
    // section is there.
    addSection(section);
    const Range range = *firstSection(section);
    const int index = findKey(range, key);
    if (index >= 0) {
        // Keep the key's spelling and the blanks around "=" as they were.
        QString &text = m_lines[index].text;
        qsizetype valueStart = parseLine(text).valueStart;
        // The blanks after "=" belong to the prefix: for "a = 1" it is "a = ", and the new value
        // replaces only the "1".
        while (valueStart < text.size() && text.at(valueStart).isSpace())
            ++valueStart;
        QString prefix = text.left(valueStart);
        // With an empty value the line "a = 1" becomes "a =", with no blank left at its end.
        if (written.isEmpty())
            prefix = prefix.trimmed();
        text = prefix + written;
        return;
    }
    // A new key goes right after the last key, or after the header if there is none, so blank
    // lines and comments that close the section stay below it. With the header at 0, a key at 1
    // and a blank line at 2, it goes in at 2.
    int insertAt = range.header + 1;
    for (int i = range.header + 1; i < range.end; ++i) {
        if (parseLine(m_lines[i].text).kind == LineKind::Key)
            insertAt = i + 1;
    }
    insertLine(insertAt, key + u'=' + written);
}

void IniDocument::addSection(const QString &section)
{
    if (hasSection(section))
        return;
    // A blank line separates the new header from the text before it, unless the document is empty
    // or already ends with a blank line.
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
        insertLine(int(m_lines.size()), QString());
    insertLine(int(m_lines.size()), u'[' + section + u']');
}

void IniDocument::removeSection(const QString &section)
{
    // Going from the last range to the first keeps the indexes of the ranges still to be erased
    // valid.
    const std::vector<Range> ranges = sectionRanges(section);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        m_lines.erase(m_lines.begin() + range->header, m_lines.begin() + range->end);
}

void IniDocument::removeKey(const QString &section, const QString &key)
{
    const std::vector<Range> ranges = sectionRanges(section);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        // Counting down means that an erase moves only lines already examined. The header itself
        // is never reached.
        for (int i = range->end - 1; i > range->header; --i) {
            const ParsedLine parsed = parseLine(m_lines[i].text);
            if (parsed.kind == LineKind::Key && sameName(parsed.name, key))
                m_lines.erase(m_lines.begin() + i);
        }
    }
}

bool IniDocument::isStorableSection(const QString &section)
{
    return !hasLineBreak(section) && !section.contains(u']') && section.trimmed() == section;
}

bool IniDocument::isStorableKey(const QString &key)
{
    // parseLine() would read a name starting with ";" or "[" as a comment or a section, and would
    // end the name at its first "=".
    return !key.isEmpty() && !hasLineBreak(key) && !key.contains(u'=') && key.trimmed() == key &&
           key.front() != u';' && key.front() != u'[';
}

bool IniDocument::isStorableValue(const QString &value)
{
    return !hasLineBreak(value);
}

// Each range runs from its header up to the next header of whatever name, or to the end of the
// document. With [A] at 0, [B] at 2, [a] at 3 and five lines in all, "a" gives 0 to 2 and 3 to 5.
std::vector<IniDocument::Range> IniDocument::sectionRanges(const QString &section) const
{
    std::vector<Range> ranges;
    bool inside = false;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const ParsedLine parsed = parseLine(m_lines[i].text);
        if (parsed.kind != LineKind::Section)
            continue;
        if (inside)
            ranges.back().end = i;
        inside = sameName(parsed.name, section);
        // The end is provisional, and the next header, if there is one, replaces it above.
        if (inside)
            ranges.push_back({i, int(m_lines.size())});
    }
    return ranges;
}

std::optional<IniDocument::Range> IniDocument::firstSection(const QString &section) const
{
    const std::vector<Range> ranges = sectionRanges(section);
    if (ranges.empty())
        return std::nullopt;
    return ranges.front();
}

int IniDocument::findKey(const Range &range, const QString &key) const
{
    for (int i = range.header + 1; i < range.end; ++i) {
        const ParsedLine parsed = parseLine(m_lines[i].text);
        if (parsed.kind == LineKind::Key && sameName(parsed.name, key))
            return i;
    }
    return -1;
}

// The first line that has an ending sets the style for inserted lines, so a "\r\n" file keeps
// using "\r\n".
QString IniDocument::lineEnd() const
{
    for (const Line &line : m_lines) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return QStringLiteral("\n");
}

void IniDocument::insertLine(int index, const QString &text)
{
    const QString end = lineEnd();
    // A last line without an ending would otherwise run together with the inserted one in
    // toString().
    if (index > 0 && m_lines[index - 1].end.isEmpty())
        m_lines[index - 1].end = end;
    m_lines.insert(m_lines.begin() + index, Line{text, end});
}

} // namespace rtl::detail
