// Reading dates and times typed in the settings' short date order and
// separators.

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QDate>

namespace rtl
{

namespace
{

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of the short date format's first day, month or year letter.
DateOrder dateOrderOf(const QString &shortDateFormat)
{
    for (const QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
        case u'Y':
            return DateOrder::YearMonthDay;
        case u'M':
            return DateOrder::MonthDayYear;
        case u'D':
            return DateOrder::DayMonthYear;
        default:
            break;
        }
    }
    // A format without any of the three letters is read month first.
    return DateOrder::MonthDayYear;
}

// Places a two-digit year in the hundred years that start `window` years before the current one.
// With currentYear 2024 and window 50 the base is 1974: 80 becomes 1980, while 30 first becomes
// 1930, which is below the base, and so 2030. A window of 0 keeps the year in the current century.
int expandTwoDigitYear(int year, int window, int currentYear)
{
    const int centuryBase = currentYear - window;
    year += centuryBase / 100 * 100;
    if (window > 0 && year < centuryBase)
        year += 100;
    return year;
}

// A cursor over the text being read. Blanks are spaces only.
class Scanner
{
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
            ++m_pos;
    }

    // Up to four significant digits after optional blanks; `length` is the
    // number of digits read.
    bool number(int &value, int &length)
    {
        skipBlanks();
        qsizetype end = m_pos;
        int n = 0;
        // The limit is on the value, not on the digits read, so leading zeros are free: "0099"
        // gives 99 with length 4, and "20245" gives 2024 and leaves the "5" unread. The test
        // against 128 keeps out digits of other scripts, which isDigit() accepts and the
        // subtraction below would turn into wrong numbers.
        while (end < m_text.size() && m_text.at(end).isDigit() && m_text.at(end).unicode() < 128 &&
               n < 1000) {
            n = n * 10 + (m_text.at(end).unicode() - u'0');
            ++end;
        }
        if (end == m_pos)
            return false;
        length = int(end - m_pos);
        value = n;
        m_pos = end;
        return true;
    }

    // Steps over `c` if it comes next. A null `c`, meaning a separator that is not set, never
    // matches. Blanks before it are skipped even when the answer is false.
    bool character(QChar c)
    {
        skipBlanks();
        if (c.isNull() || atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }

    bool word(const QString &w)
    {
        skipBlanks();
        // An empty word would match anywhere, so it is refused; otherwise an unset AM text would
        // make every time a morning one.
        if (w.isEmpty() || !QStringView(m_text).mid(m_pos).startsWith(w, Qt::CaseInsensitive))
            return false;
        m_pos += w.size();
        return true;
    }

    // A fraction of a second after the decimal separator, as milliseconds.
    bool fraction(int &msec)
    {
        // Blanks are not skipped here: the digits must follow the separator directly.
        qsizetype end = m_pos;
        double value = 0;
        double scale = 100;
        while (end < m_text.size() && m_text.at(end).unicode() >= u'0' &&
               m_text.at(end).unicode() <= u'9') {
            // Each digit weighs a tenth of the one before: "25" is 200 + 50 = 250 ms. Digits after
            // the third are read but cut off by the conversion to int, so "1239" gives 123.
            value += (m_text.at(end).unicode() - u'0') * scale;
            scale /= 10;
            ++end;
        }
        if (end == m_pos)
            return false;
        msec = int(value);
        m_pos = end;
        return true;
    }

private:
    // A reference, so the text must outlive the scanner.
    const QString &m_text;
    qsizetype m_pos = 0;
};

// Reads two or three numbers in the order of the short date format. With two, the year is the
// current one and the format only decides which is the day: "5/3" is 5 March when the day comes
// first, and otherwise 3 May.
bool scanDate(Scanner &in, const FormatSettings &settings, DateTime &out)
{
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(in.number(n1, l1) && in.character(settings.dateSeparator) && in.number(n2, l2)))
        return false;
    const DateOrder order = dateOrderOf(settings.shortDateFormat);
    int year, month, day;
    if (in.character(settings.dateSeparator)) {
        if (!in.number(n3, l3))
            return false;
        int yearLength;
        switch (order) {
        case DateOrder::MonthDayYear:
            year = n3, yearLength = l3, month = n1, day = n2;
            break;
        case DateOrder::DayMonthYear:
            year = n3, yearLength = l3, month = n2, day = n1;
            break;
        default:
            year = n1, yearLength = l1, month = n2, day = n3;
        }
        // The digits typed decide, not the value: "24" is expanded, while "0024" stays the year
        // 24.
        if (yearLength <= 2)
            year = expandTwoDigitYear(year, settings.twoDigitYearCenturyWindow,
                                      QDate::currentDate().year());
    } else {
        year = QDate::currentDate().year();
        if (order == DateOrder::DayMonthYear)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    // One separator after a full date is accepted, as in "5/3/2024/", so the result is ignored.
    // The blanks after it are skipped because the callers test atEnd() next.
    in.character(settings.dateSeparator);
    in.skipBlanks();
    return DateTime::tryEncodeDate(year, month, day, out);
}

// Leaves baseHour as it was when no mark is found, which lets scanTime tell "none" (-1) from
// morning (0) and afternoon (12). The words of the settings are tried before the fixed English
// ones.
bool scanDayHalf(Scanner &in, const FormatSettings &settings, int &baseHour)
{
    if (in.word(settings.timeAMString) || in.word(QStringLiteral("AM")))
        baseHour = 0;
    else if (in.word(settings.timePMString) || in.word(QStringLiteral("PM")))
        baseHour = 12;
    else
        return false;
    return true;
}

bool scanTime(Scanner &in, const FormatSettings &settings, DateTime &out)
{
    int baseHour = -1;
    if (scanDayHalf(in, settings, baseHour))
        in.skipBlanks();
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    if (!in.number(hour, length))
        return false;
    // Minutes, seconds and fraction are each optional, but a separator once read must be followed
    // by its number: "10" is ten o'clock, "10:" is refused.
    if (in.character(settings.timeSeparator)) {
        if (!in.number(minute, length))
            return false;
        if (in.character(settings.timeSeparator)) {
            if (!in.number(second, length))
                return false;
            if (in.character(settings.decimalSeparator) && !in.fraction(msec))
                return false;
        }
    }
    // The mark may stand before or after the time, but not both: in "AM 10 PM" the last word stays
    // unread and scanWhole refuses the text.
    if (baseHour < 0)
        scanDayHalf(in, settings, baseHour);
    if (baseHour >= 0) {
        // With a mark the hour must be 1 to 12. The remainder turns 12 into 0 before the half is
        // added: 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + baseHour;
    }
    in.skipBlanks();
    return DateTime::tryEncodeTime(hour, minute, second, msec, out);
}

using ScanFunction = bool (*)(Scanner &, const FormatSettings &, DateTime &);

// The whole text read by `scan`; `out` changes only on success.
bool scanWhole(const QString &text, ScanFunction scan, const FormatSettings &settings,
               DateTime &out)
{
    Scanner in(text);
    DateTime value;
    // Text left over after a valid beginning makes the whole text invalid, so tryStrToDate refuses
    // a date followed by a time.
    if (!scan(in, settings, value) || !in.atEnd())
        return false;
    out = value;
    return true;
}

bool scanDateAndTime(Scanner &in, const FormatSettings &settings, DateTime &out)
{
    DateTime date;
    DateTime time;
    // The time may be missing, and `time` then keeps its default value; but anything that follows
    // the date must be a time.
    if (!scanDate(in, settings, date) || (!in.atEnd() && !scanTime(in, settings, time)))
        return false;
    out = DateTime::combine(date, time);
    return true;
}

using TryFunction = bool (*)(const QString &, DateTime &, const FormatSettings &);

// message: the error's text with %1 for the text read.
DateTime parseOrThrow(const QString &text, TryFunction tryParse, const QString &message,
                      const FormatSettings &settings)
{
    DateTime value;
    if (!tryParse(text, value, settings))
        throw ConversionError(message.arg(text));
    return value;
}

} // namespace

bool tryStrToDate(const QString &text, DateTime &out, const FormatSettings &settings)
{
    return scanWhole(text, scanDate, settings, out);
}

bool tryStrToTime(const QString &text, DateTime &out, const FormatSettings &settings)
{
    return scanWhole(text, scanTime, settings, out);
}

// The date reading goes first, so if both separators were the same character, a text such as
// "10:30" would be taken as a day and month. A failed first attempt leaves `out` alone for the
// second.
bool tryStrToDateTime(const QString &text, DateTime &out, const FormatSettings &settings)
{
    // A text without a date may still be a time alone.
    return scanWhole(text, scanDateAndTime, settings, out) || tryStrToTime(text, out, settings);
}

DateTime strToDate(const QString &text, const FormatSettings &settings)
{
    return parseOrThrow(text, tryStrToDate, QStringLiteral("'%1' no es una fecha válida"),
                        settings);
}

DateTime strToTime(const QString &text, const FormatSettings &settings)
{
    return parseOrThrow(text, tryStrToTime, QStringLiteral("'%1' no es una hora válida"), settings);
}

DateTime strToDateTime(const QString &text, const FormatSettings &settings)
{
    return parseOrThrow(text, tryStrToDateTime,
                        QStringLiteral("'%1' no es una fecha y hora válida"), settings);
}

} // namespace rtl
