// Date and time patterns in the platform's letters.

#include "rtl/Format.h"

namespace rtl
{

namespace
{

// Nested patterns (ddddd, t, c ...) expand one level deep: a short date
// format that itself says "ddddd" cannot recurse.
constexpr int MaxPatternDepth = 2;

QChar upper(QChar c)
{
    return c.toUpper();
}

bool startsWithNoCase(const QString &text, qsizetype at, QLatin1StringView word)
{
    return QStringView(text).mid(at).startsWith(word, Qt::CaseInsensitive);
}

// Formats one value, appending to m_out as it walks the pattern. Nested patterns go through the
// same append(), so they share the output and the twelve-hour flag. The settings are held by
// reference and must outlive the object.
class DateTimeFormatter
{
public:
    DateTimeFormatter(DateTime value, const FormatSettings &settings)
        : m_value(value), m_settings(settings)
    {
        value.decodeDate(m_year, m_month, m_day);
        value.decodeTime(m_hour, m_minute, m_second, m_msec);
    }

    QString run(const QString &pattern)
    {
        append(pattern.isEmpty() ? QStringLiteral("c") : pattern, 0);
        return m_out;
    }

private:
    void append(const QString &pattern, int depth)
    {
        if (depth >= MaxPatternDepth)
            return;
        // Local to each call, so a nested pattern does not see the letters of the pattern around
        // it.
        QChar lastToken;
        qsizetype i = 0;
        while (i < pattern.size()) {
            // The original character is kept beside the upper-case token: literals are written in
            // their own case, and a quote must be closed by the same character.
            const QChar starter = pattern.at(i);
            const QChar token = upper(starter);
            const qsizetype count = runLength(pattern, i);
            const bool letter = token >= u'A' && token <= u'Z';
            // Taken before the update, so that the M case sees the letter before its own.
            // Separators and quoted text do not change lastToken: in "hh:mm" the M still finds H.
            const QChar previousToken = lastToken;
            if (letter)
                lastToken = token;
            switch (token.unicode()) {
            case u'Y':
                // 2005 gives "05" for one or two letters and "2005" for three or more.
                if (count <= 2)
                    appendNumber(m_year % 100, 2);
                else
                    appendNumber(m_year, 4);
                i += count;
                break;
            case u'M':
                // M is the month unless its neighbours say minutes: an H before it, as in "hh:mm",
                // or an S after it, as in "mm:ss". In "dd/mm/yyyy" neither holds. Three or more
                // letters are month names even next to an hour.
                if (count <= 2 && (previousToken == u'H' || nextLetterIs(pattern, i + count, u'S')))
                    appendNumber(m_minute, int(count));
                else if (count <= 2)
                    appendNumber(m_month, int(count));
                else
                    m_out +=
                        name(count == 3 ? m_settings.shortMonthNames : m_settings.longMonthNames,
                             m_month - 1);
                i += count;
                break;
            case u'D':
                if (count <= 2)
                    appendNumber(m_day, int(count));
                else if (count == 3)
                    m_out += name(m_settings.shortDayNames, m_value.dayOfWeek() - 1);
                else if (count == 4)
                    m_out += name(m_settings.longDayNames, m_value.dayOfWeek() - 1);
                else if (count == 5)
                    append(m_settings.shortDateFormat, depth + 1);
                else
                    append(m_settings.longDateFormat, depth + 1);
                i += count;
                break;
            case u'H':
                // The hour is written before its marker is reached, so the pattern is searched
                // ahead. Once set, the flag holds for later hours too. "h:nn am/pm" at 15:05 gives
                // "3:05 pm".
                if (!m_twelveHour)
                    m_twelveHour = dayHalfMarkerFollows(pattern, i + count);
                appendNumber(m_twelveHour ? twelveHour() : m_hour, int(qMin<qsizetype>(count, 2)));
                i += count;
                break;
            case u'N':
            case u'S':
                // N means minutes wherever it stands. The run length is only a minimum width,
                // capped at 2.
                appendNumber(token == u'N' ? m_minute : m_second, int(qMin<qsizetype>(count, 2)));
                i += count;
                break;
            case u'Z':
                // 7 ms is "7" for z and "007" for zzz.
                appendNumber(m_msec, int(qMin<qsizetype>(count, 3)));
                i += count;
                break;
            case u'T':
                append(count == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat,
                       depth + 1);
                i += count;
                break;
            case u'C':
                append(m_settings.shortDateFormat, depth + 1);
                // At exactly midnight the time is left out, along with the space before it.
                if (m_hour != 0 || m_minute != 0 || m_second != 0 || m_msec != 0) {
                    m_out += u' ';
                    append(m_settings.longTimeFormat, depth + 1);
                }
                i += count;
                break;
            case u'A':
                // Advances by the marker's own length, since a marker such as "am/pm" is not a run
                // of one letter.
                i += appendDayHalfOrDayName(pattern, i);
                break;
            case u'/':
                // A null separator means that the mark in the pattern writes nothing.
                if (!m_settings.dateSeparator.isNull())
                    m_out += m_settings.dateSeparator;
                ++i;
                break;
            case u':':
                if (!m_settings.timeSeparator.isNull())
                    m_out += m_settings.timeSeparator;
                ++i;
                break;
            case u'"':
            case u'\'': {
                // Quoted text is copied without being read as tokens, and one kind of quote may
                // stand inside the other. Without a closing quote the text runs to the end of the
                // pattern.
                const qsizetype end = pattern.indexOf(starter, i + 1);
                const qsizetype stop = end < 0 ? pattern.size() : end;
                m_out += QStringView(pattern).mid(i + 1, stop - i - 1);
                i = end < 0 ? stop : stop + 1;
                break;
            }
            default:
                m_out += starter;
                ++i;
            }
        }
    }

    // How many times the letter at `at` repeats (in either case).
    static qsizetype runLength(const QString &pattern, qsizetype at)
    {
        const QChar token = upper(pattern.at(at));
        // Only letters form runs; the separators and quotes are handled one at a time.
        if (!token.isLetter())
            return 1;
        qsizetype end = at + 1;
        while (end < pattern.size() && upper(pattern.at(end)) == token)
            ++end;
        return end - at;
    }

    // Whether the next letter outside quotes is `letter`: "mm:ss" counts
    // minutes.
    static bool nextLetterIs(const QString &pattern, qsizetype from, QChar letter)
    {
        for (qsizetype i = from; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (c == u'"' || c == u'\'') {
                const qsizetype end = pattern.indexOf(c, i + 1);
                if (end < 0)
                    return false;
                // Continues after the closing quote, as the loop adds one.
                i = end;
            } else if (c.isLetter()) {
                return upper(c) == letter;
            }
        }
        return false;
    }

    // Whether an am/pm, a/p or ampm marker follows before the next hour.
    static bool dayHalfMarkerFollows(const QString &pattern, qsizetype from)
    {
        bool quoted = false;
        for (qsizetype i = from; i < pattern.size(); ++i) {
            const QChar c = upper(pattern.at(i));
            if (c == u'"' || c == u'\'') {
                quoted = !quoted;
            } else if (!quoted && c == u'A') {
                // The first unquoted A settles the question: a day name such as "aaa" here answers
                // no.
                return startsWithNoCase(pattern, i, QLatin1StringView("am/pm")) ||
                       startsWithNoCase(pattern, i, QLatin1StringView("a/p")) ||
                       startsWithNoCase(pattern, i, QLatin1StringView("ampm"));
            } else if (!quoted && c == u'H') {
                // A marker beyond another hour belongs to that hour.
                return false;
            }
        }
        return false;
    }

    // am/pm, a/p, ampm, aaaa or aaa at `at`; returns the characters used.
    qsizetype appendDayHalfOrDayName(const QString &pattern, qsizetype at)
    {
        const bool afternoon = m_hour >= 12;
        if (startsWithNoCase(pattern, at, QLatin1StringView("am/pm"))) {
            // The text comes from the pattern, so its case is kept: "AM/PM" gives "AM" or "PM".
            // The second half starts three characters in, after the slash.
            m_out += pattern.mid(afternoon ? at + 3 : at, 2);
            m_twelveHour = true;
            return 5;
        }
        if (startsWithNoCase(pattern, at, QLatin1StringView("a/p"))) {
            m_out += pattern.at(afternoon ? at + 2 : at);
            m_twelveHour = true;
            return 3;
        }
        if (startsWithNoCase(pattern, at, QLatin1StringView("ampm"))) {
            // This form takes its text from the settings instead of the pattern.
            m_out += afternoon ? m_settings.timePMString : m_settings.timeAMString;
            m_twelveHour = true;
            return 4;
        }
        // Must be tested before "aaa", which would match the first three letters and leave the
        // fourth as a literal.
        if (startsWithNoCase(pattern, at, QLatin1StringView("aaaa"))) {
            m_out += name(m_settings.longDayNames, m_value.dayOfWeek() - 1);
            return 4;
        }
        if (startsWithNoCase(pattern, at, QLatin1StringView("aaa"))) {
            m_out += name(m_settings.shortDayNames, m_value.dayOfWeek() - 1);
            return 3;
        }
        // An A that starts no marker is ordinary text.
        m_out += pattern.at(at);
        return 1;
    }

    // Hour 0 is 12, 12 stays 12 and 13 is 1.
    int twelveHour() const
    {
        if (m_hour == 0)
            return 12;
        return m_hour > 12 ? m_hour - 12 : m_hour;
    }

    // `digits` is a minimum: 7 with 2 gives "07", and a longer number is not cut.
    void appendNumber(int number, int digits)
    {
        m_out += QString::number(number).rightJustified(digits, u'0');
    }

    static QString name(const QStringList &names, int index)
    {
        // The lists come from the settings and may be short; a missing name is written as nothing.
        return index >= 0 && index < names.size() ? names.at(index) : QString();
    }

    DateTime m_value;
    const FormatSettings &m_settings;
    int m_year = 0, m_month = 0, m_day = 0;
    int m_hour = 0, m_minute = 0, m_second = 0, m_msec = 0;
    // Set by an hour that finds a marker ahead or by the marker itself, and not reset afterwards.
    bool m_twelveHour = false;
    QString m_out;
};

} // namespace

QString formatDateTime(const QString &pattern, DateTime value, const FormatSettings &settings)
{
    return DateTimeFormatter(value, settings).run(pattern);
}

QString dateToStr(DateTime value, const FormatSettings &settings)
{
    // Five letters expand to the short date format of the settings.
    return formatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString timeToStr(DateTime value, const FormatSettings &settings)
{
    // Two letters select the long time format; a single one would select the short.
    return formatDateTime(QStringLiteral("tt"), value, settings);
}

QString dateTimeToStr(DateTime value, const FormatSettings &settings)
{
    return formatDateTime(QStringLiteral("c"), value, settings);
}

} // namespace rtl
