/*
 * Checks the reading of dates, times and both together from text, under format settings that
 * decide field order, separators and the decimal sign. Each kind has a try function, which returns
 * false and leaves judgement to the caller, and a direct one, which raises a ConversionError
 * quoting the text. Accepted texts are compared with values built by the encode functions, and the
 * last test writes values out and reads them back under several settings.
 */
#include <gtest/gtest.h>

#include "TextExpectations.h"
#include "rtl/Format.h"

using rtl::DateTime;
using rtl::FormatSettings;

namespace
{

// Starts from the Spanish settings and changes only the date order and separator, so the time
// fields stay Spanish.
FormatSettings withDateFormat(const char *shortDateFormat, QChar separator)
{
    FormatSettings s = FormatSettings::spanish();
    s.shortDateFormat = QString::fromLatin1(shortDateFormat);
    s.dateSeparator = separator;
    return s;
}

} // namespace

TEST(ParseDateTime, DatesInTheShortFormatsOrder)
{
    // Every row means 5 March 2024. Field widths in the format do not bind the text: single digits
    // pass under dd/mm, and four year digits pass under yy. Blanks around the fields and one
    // closing separator are tolerated.
    const struct {
        FormatSettings settings;
        const char *text;
    } cases[] = {
        {FormatSettings::spanish(), "05/03/2024"},
        {FormatSettings::spanish(), "5/3/2024"},
        {FormatSettings::spanish(), " 5 / 3 / 2024 "},
        {FormatSettings::spanish(), "05/03/2024/"},
        {withDateFormat("mm/dd/yyyy", u'/'), "03/05/2024"},
        {withDateFormat("m/d/yy", u'/'), "3/5/2024"},
        {withDateFormat("yyyy-mm-dd", u'-'), "2024-03-05"},
        {withDateFormat("dd.mm.yyyy", u'.'), "05.03.2024"},
    };
    const DateTime expected = DateTime::encodeDate(2024, 3, 5);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        DateTime out;
        ASSERT_TRUE(rtl::tryStrToDate(QString::fromLatin1(c.text), out, c.settings));
        EXPECT_EQ(out.value(), expected.value());
        EXPECT_EQ(rtl::strToDate(QString::fromLatin1(c.text), c.settings).value(),
                  expected.value());
    }
}

TEST(ParseDateTime, ShortYearsAndMissingYears)
{
    FormatSettings s = FormatSettings::spanish();
    const int currentYear = QDate::currentDate().year();
    for (const char *text : {"05/03/00", "05/03/24", "05/03/49", "05/03/50", "05/03/99"}) {
        SCOPED_TRACE(text);
        const int year = rtl::strToDate(QString::fromLatin1(text), s).year();
        // Skips the six characters of "05/03/" to reach the two year digits.
        EXPECT_EQ(year % 100, QByteArray(text + 6).toInt());
        // The window spans exactly 100 years, so each two-digit year has one answer. If the
        // current year were 2030 it would run from 1980 to 2079, making 99 into 1999 and 50 into
        // 2050.
        EXPECT_GE(year, currentYear - 50);
        EXPECT_LT(year, currentYear + 50);
    }
    // A window of 0 takes the current century as it stands; the integer division cuts 2030 to
    // 2000, and adding 7 gives 2007.
    s.twoDigitYearCenturyWindow = 0;
    EXPECT_EQ(rtl::strToDate(QStringLiteral("05/03/07"), s).year(), currentYear / 100 * 100 + 7);
    // Four digits are taken as written, even a small year.
    EXPECT_EQ(rtl::strToDate(QStringLiteral("05/03/0024"), s).year(), 24);
    // Day and month alone take the current year.
    EXPECT_EQ(rtl::strToDate(QStringLiteral("05/03"), s).toQDate(), QDate(currentYear, 3, 5));
}

TEST(ParseDateTime, RejectsWhatIsNoDate)
{
    const FormatSettings es = FormatSettings::spanish();
    // Among these are days that do not exist, a foreign separator, an empty field, trailing text,
    // a time after the date, a lone number and a year of five digits.
    for (const char *text :
         {"", " ", "abc", "31/02/2024", "29/02/2023", "05/13/2024", "00/01/2024", "05/03/2024x",
          "05-03-2024", "5//2024", "05/03/2024 14:00", "5", "05/03/10000"}) {
        SCOPED_TRACE(text);
        // The 7 must survive, since a failed parse may not touch its output.
        DateTime out(7);
        EXPECT_FALSE(rtl::tryStrToDate(QString::fromLatin1(text), out, es));
        EXPECT_EQ(out.value(), 7);
    }
    // No settings are passed, so the process-wide ones apply; the text is no date in day-first or
    // month-first order.
    EXPECT_EQ(conversionErrorOf([] { rtl::strToDate(QStringLiteral("31/02/2024")); }),
              "'31/02/2024' no es una fecha válida");
}

TEST(ParseDateTime, Times)
{
    const FormatSettings es = FormatSettings::spanish();
    // Digits after the comma are a decimal fraction of a second, so ",5" is 500 milliseconds and
    // ",045" is 45. With a marker the hour is read on the 12-hour clock: 12:00 am becomes 0, 12:30
    // p. m. stays 12, and 2 p. m. becomes 14. The marker may stand before or after the time, in
    // its Spanish or English form.
    const struct {
        const char *text;
        int hour, minute, second, msec;
    } cases[] = {
        {"14:07", 14, 7, 0, 0},
        {"14:07:09", 14, 7, 9, 0},
        {" 9 ", 9, 0, 0, 0},
        {"14:07:09,5", 14, 7, 9, 500},
        {"14:07:09,045", 14, 7, 9, 45},
        {"2:07 p. m.", 14, 7, 0, 0},
        {"2:07 PM", 14, 7, 0, 0},
        {"12:00 am", 0, 0, 0, 0},
        {"12:30 p. m.", 12, 30, 0, 0},
        {"a. m. 9:30", 9, 30, 0, 0},
        {"23:59:59,999", 23, 59, 59, 999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        DateTime out;
        ASSERT_TRUE(rtl::tryStrToTime(QString::fromUtf8(c.text), out, es));
        EXPECT_EQ(out.value(), DateTime::encodeTime(c.hour, c.minute, c.second, c.msec).value());
    }
    // 13 PM and 0 am do not exist on a 12-hour clock. The point is refused because the Spanish
    // decimal sign is a comma, and a closing colon is refused although dates allow a closing
    // separator.
    for (const char *text : {"", "24:00", "12:60", "13:00 PM", "0:30 am", "14:", "14:07:09.5",
                             "14.07", "abc", "14:07 x"}) {
        SCOPED_TRACE(text);
        DateTime out;
        EXPECT_FALSE(rtl::tryStrToTime(QString::fromUtf8(text), out, es));
    }
    EXPECT_EQ(conversionErrorOf([] { rtl::strToTime(QStringLiteral("24:00")); }),
              "'24:00' no es una hora válida");
}

TEST(ParseDateTime, DatesWithTimes)
{
    const FormatSettings es = FormatSettings::spanish();
    EXPECT_EQ(rtl::strToDateTime(QStringLiteral("05/03/2024 14:07:09"), es).value(),
              DateTime::encodeDateTime(2024, 3, 5, 14, 7, 9, 0).value());
    EXPECT_EQ(rtl::strToDateTime(QStringLiteral("05/03/2024"), es).value(),
              DateTime::encodeDate(2024, 3, 5).value());
    // A time alone belongs to day zero, so the value is just its fraction.
    EXPECT_EQ(rtl::strToDateTime(QStringLiteral("14:07"), es).value(),
              DateTime::encodeTime(14, 7, 0, 0).value());
    // Below zero the time counts away from zero: day -1 and a quarter day make -1.25.
    EXPECT_EQ(rtl::strToDateTime(QStringLiteral("29/12/1899 06:00"), es).value(), -1.25);
    for (const char *text : {"05/03/2024 25:00", "05/03/2024 14:07 x", "31/02/2024 10:00", "x"}) {
        SCOPED_TRACE(text);
        DateTime out;
        EXPECT_FALSE(rtl::tryStrToDateTime(QString::fromLatin1(text), out, es));
    }
    EXPECT_EQ(conversionErrorOf([] { rtl::strToDateTime(QStringLiteral("05/03/2024 25:00")); }),
              "'05/03/2024 25:00' no es una fecha y hora válida");
}

TEST(ParseDateTime, TextsOfTheSettingsReadBack)
{
    const FormatSettings settings[] = {FormatSettings::spanish(), FormatSettings(),
                                       withDateFormat("yyyy-mm-dd", u'-'),
                                       withDateFormat("m/d/yyyy", u'/')};
    // The values hold whole seconds, so no milliseconds can be lost in the text. Year 1 comes back
    // only when written with four digits, as a two-digit 01 would be moved into the century
    // window.
    const DateTime values[] = {DateTime::encodeDateTime(2024, 3, 5, 14, 7, 9, 0),
                               DateTime::encodeDateTime(1999, 12, 31, 23, 59, 59, 0),
                               DateTime::encodeDateTime(1, 1, 1, 0, 0, 1, 0),
                               DateTime::encodeDate(2024, 2, 29)};
    for (const FormatSettings &s : settings) {
        for (const DateTime v : values) {
            SCOPED_TRACE(rtl::dateTimeToStr(v, s).toStdString());
            EXPECT_EQ(rtl::strToDateTime(rtl::dateTimeToStr(v, s), s).value(), v.value());
            // Date text brings back only the day and time text only the fraction, also for year 1,
            // whose value is negative.
            EXPECT_EQ(rtl::strToDate(rtl::dateToStr(v, s), s).value(), v.datePart().value());
            EXPECT_EQ(rtl::strToTime(rtl::timeToStr(v, s), s).value(), v.timePart().value());
        }
    }
}
