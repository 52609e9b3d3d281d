/*
 * Joins lines with LF after each one, and splits text at CR, LF or CR LF.
 */
#include "db/TextLines.h"

namespace db
{

QString linesToText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

QStringList textToLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break; without the skip it would add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A final break opens no further line: "a\n" gives one line, "a\n\nb" three.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace db
