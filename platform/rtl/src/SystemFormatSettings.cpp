// Format settings taken from the system locale: Qt's date and time patterns
// are rewritten in the platform's letters, with the locale's own separator
// characters standing as "/" and ":" so that the separators stay settings.

#include "rtl/FormatSettings.h"

#include <QLocale>

namespace rtl
{

namespace
{

QChar firstChar(const QString &text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.at(0);
}

// The first character of a Qt pattern that is no letter, blank or quote: the
// separator between its fields.
QChar separatorOf(const QString &qtPattern, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : qtPattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

// Rewrites a Qt date or time pattern in the platform's letters. Qt's M is the
// month and m the minute, H the 24-hour clock, AP/ap the day-half marker and
// t the time zone (dropped); unknown letters become quoted literals.
QString fromQtPattern(const QString &qtPattern, QChar separator, QChar separatorToken)
{
    QString out;
    for (qsizetype i = 0; i < qtPattern.size(); ++i) {
        const QChar c = qtPattern.at(i);
        if (c == u'\'') {
            const qsizetype end = qtPattern.indexOf(u'\'', i + 1);
            if (end == i + 1) { // '' is a quote character
                out += QStringLiteral("\"'\"");
                i = end;
                continue;
            }
            const qsizetype stop = end < 0 ? qtPattern.size() : end;
            out += u'"' + qtPattern.mid(i + 1, stop - i - 1) + u'"';
            i = stop;
            continue;
        }
        switch (c.unicode()) {
        case u'd':
        case u'y':
        case u'h':
        case u's':
        case u'z':
            out += c;
            break;
        case u'M':
            out += u'm';
            break;
        case u'm':
            out += u'n';
            break;
        case u'H':
            out += u'h';
            break;
        case u'A':
        case u'a':
            if (i + 1 < qtPattern.size() &&
                (qtPattern.at(i + 1) == u'P' || qtPattern.at(i + 1) == u'p'))
                ++i;
            out += QStringLiteral("ampm");
            break;
        case u't': // the time zone, which DateTime does not carry
            while (!out.isEmpty() && out.back() == u' ')
                out.chop(1);
            if (i + 1 < qtPattern.size() && qtPattern.at(i + 1) == u')' && out.endsWith(u'(')) {
                out.chop(1);
                ++i;
            }
            while (!out.isEmpty() && out.back() == u' ')
                out.chop(1);
            break;
        default:
            if (c == separator)
                out += separatorToken;
            else if (c.isLetter())
                out += u'"' + QString(c) + u'"';
            else
                out += c;
        }
    }
    return out;
}

// A short date pattern that the date parser can read back: numbers joined
// by the date separator. A locale whose short date spells the month or has
// no separator (the C locale's "d MMM yyyy") gets the numeric pattern of the
// same order.
QString readableShortDate(const QString &pattern, bool hasSeparator)
{
    if (hasSeparator && !pattern.contains(QStringLiteral("mmm"), Qt::CaseInsensitive))
        return pattern;
    for (const QChar c : pattern) {
        switch (c.unicode()) {
        case u'y':
            return QStringLiteral("yyyy/mm/dd");
        case u'm':
            return QStringLiteral("mm/dd/yyyy");
        case u'd':
            return QStringLiteral("dd/mm/yyyy");
        default:
            break;
        }
    }
    return QStringLiteral("dd/mm/yyyy");
}

// The currency layout whose sample ("$1", "-$ 1", ...) the locale produces.
int currencyLayout(const QLocale &locale, double sample, const QStringList &layouts, int fallback)
{
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    QString text = locale.toCurrencyString(sample, symbol, 0);
    if (!symbol.isEmpty())
        text.replace(symbol, QStringLiteral("$"));
    text.replace(QChar(0x00A0), u' ');
    text.replace(QChar(0x2212), u'-');
    const qsizetype index = layouts.indexOf(text);
    return index < 0 ? fallback : int(index);
}

} // namespace

FormatSettings FormatSettings::fromSystemLocale()
{
    const QLocale locale = QLocale::system();
    FormatSettings s;
    s.decimalSeparator = firstChar(locale.decimalPoint(), u'.');
    s.thousandSeparator = firstChar(locale.groupSeparator(), u',');
    s.listSeparator = s.decimalSeparator == u',' ? u';' : u',';

    const QString qtShortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString qtShortTime = locale.timeFormat(QLocale::ShortFormat);
    const QChar noSeparator;
    const QChar dateSeparator = separatorOf(qtShortDate, noSeparator);
    s.dateSeparator = dateSeparator.isNull() ? u'/' : dateSeparator;
    s.timeSeparator = separatorOf(qtShortTime, u':');
    s.shortDateFormat = readableShortDate(fromQtPattern(qtShortDate, s.dateSeparator, u'/'),
                                          !dateSeparator.isNull());
    s.longDateFormat = fromQtPattern(locale.dateFormat(QLocale::LongFormat), s.dateSeparator, u'/');
    s.shortTimeFormat = fromQtPattern(qtShortTime, s.timeSeparator, u':');
    s.longTimeFormat = fromQtPattern(locale.timeFormat(QLocale::LongFormat), s.timeSeparator, u':');
    s.timeAMString = locale.amText();
    s.timePMString = locale.pmText();

    s.currencyString = locale.currencySymbol(QLocale::CurrencySymbol);
    s.currencyFormat = currencyLayout(
        locale, 1,
        {QStringLiteral("$1"), QStringLiteral("1$"), QStringLiteral("$ 1"), QStringLiteral("1 $")},
        0);
    s.negCurrencyFormat =
        currencyLayout(locale, -1,
                       {QStringLiteral("($1)"), QStringLiteral("-$1"), QStringLiteral("$-1"),
                        QStringLiteral("$1-"), QStringLiteral("(1$)"), QStringLiteral("-1$"),
                        QStringLiteral("1-$"), QStringLiteral("1$-"), QStringLiteral("-1 $"),
                        QStringLiteral("-$ 1"), QStringLiteral("1 $-"), QStringLiteral("$ 1-"),
                        QStringLiteral("$ -1"), QStringLiteral("1- $"), QStringLiteral("($ 1)"),
                        QStringLiteral("(1 $)")},
                       1);

    s.shortMonthNames.clear();
    s.longMonthNames.clear();
    for (int month = 1; month <= 12; ++month) {
        s.shortMonthNames << locale.monthName(month, QLocale::ShortFormat);
        s.longMonthNames << locale.monthName(month, QLocale::LongFormat);
    }
    s.shortDayNames.clear();
    s.longDayNames.clear();
    for (int i = 0; i < 7; ++i) {
        const int qtDay = i == 0 ? 7 : i; // Qt counts from Monday = 1
        s.shortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.longDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

} // namespace rtl
