/*
 * Compares the output of formatDateTime with expected texts, for the most part for one sample
 * moment under the Spanish settings. Day and month names, separators and the formats behind
 * patterns such as "ddddd" and "tt" come from the FormatSettings, so some tests change a copy of
 * them and watch the result. Some fields depend on their neighbours: m can mean month or minute,
 * and an am/pm marker turns the hour field before it to a twelve-hour clock. Quoted text is copied
 * as it stands.
 */
#include <gtest/gtest.h>

#include "TextExpectations.h"
#include "rtl/Format.h"

using rtl::DateTime;
using rtl::FormatSettings;

namespace
{

// Pairs a pattern with the text it must give for sample(). Next to an hour or seconds field, m
// means minutes: "hh:mm" gives 14:07 and "mm:ss" gives 07:09, while "mm/dd" gives 03/05. An empty
// pattern acts like "c", and an unterminated quote runs to the end of the pattern.
struct PatternCase {
    const char *pattern;
    const char *expected;
};

// Tuesday 5 March 2024, 14:07:09.045, under the suite's Spanish settings.
const PatternCase SpanishCases[] = {
    {"yyyymmddhhnnss", "20240305140709"},
    {"h\"h\":nn\"m\":ss\"s\"", "14h:07m:09s"},
    {"dd/mm/yyyy", "05/03/2024"},
    {"DD/MM/YYYY", "05/03/2024"},
    {"d/m/yy", "5/3/24"},
    {"y yyy", "24 2024"},
    {"ddd dddd", "mar martes"},
    {"aaa aaaa", "mar martes"},
    {"mmm mmmm", "mar marzo"},
    {"yyyy/mmm/dd", "2024/mar/05"},
    {"ddddd", "05/03/2024"},
    {"dddddd", "martes, 5 de marzo de 2024"},
    {"hh:mm", "14:07"},
    {"h:m", "14:7"},
    {"mm:ss", "07:09"},
    {"mm/dd", "03/05"},
    {"yyyy-mm-dd hh:mm", "2024-03-05 14:07"},
    {"nn", "07"},
    {"z zz zzz", "45 45 045"},
    {"h:nn am/pm", "2:07 pm"},
    {"h:nn AM/PM", "2:07 PM"},
    {"hh:nn a/p", "02:07 p"},
    {"h:nn ampm", "2:07 p. m."},
    {"t", "14:07"},
    {"tt", "14:07:09"},
    {"c", "05/03/2024 14:07:09"},
    {"", "05/03/2024 14:07:09"},
    {"'Hoy es' dddd", "Hoy es martes"},
    {"\"d\"d", "d5"},
    {"'unterminated", "unterminated"},
    {"dd-mm [x]", "05-03 [x]"},
};

// Day, month, minute and second are single digits, so padding shows: d gives 5 and dd gives 05.
// With 45 milliseconds, z gives 45 and zzz gives 045.
DateTime sample()
{
    return DateTime::encodeDateTime(2024, 3, 5, 14, 7, 9, 45);
}

} // namespace

TEST(FormatDateTime, SpanishPatterns)
{
    const FormatSettings es = FormatSettings::spanish();
    for (const PatternCase &c : SpanishCases)
        EXPECT_TEXT(rtl::formatDateTime(QString::fromUtf8(c.pattern), sample(), es),
                    QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings)
{
    FormatSettings s = FormatSettings::spanish();
    // An unquoted '/' or ':' in a pattern stands for the separator in the settings and is not
    // copied, so these two values show up in the text below.
    s.dateSeparator = u'-';
    s.timeSeparator = u'.';
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), sample(), s),
                QStringLiteral("05-03-2024 14.07"));
    // Quoted separators are literal.
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("dd'/'mm\":\"yy"), sample(), s),
                QStringLiteral("05/03:24"));
}

TEST(FormatDateTime, TwelveHourClock)
{
    const FormatSettings es = FormatSettings::spanish();
    // Hour 0 is written as 12 am and hour 12 as 12 pm. Later hours lose twelve, so 13 becomes 1.
    const struct {
        int hour, minute;
        const char *expected;
    } cases[] = {{0, 30, "12:30 am"},
                 {11, 59, "11:59 am"},
                 {12, 0, "12:00 pm"},
                 {13, 5, "1:05 pm"},
                 {23, 0, "11:00 pm"}};
    for (const auto &c : cases) {
        const DateTime t = DateTime::encodeTime(c.hour, c.minute, 0, 0);
        EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("h:nn am/pm"), t, es),
                    QString::fromUtf8(c.expected))
            << c.hour;
    }
    // A marker in quotes does not switch the clock; one after the next hour
    // does not reach back.
    const DateTime afternoon = DateTime::encodeTime(15, 0, 0, 0);
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("h '(am/pm)'"), afternoon, es),
                QStringLiteral("15 (am/pm)"));
    // An hour field looks for the marker only as far as the next hour field: h stops at hh and
    // stays 15, while hh meets am/pm and becomes 03.
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("h hh am/pm"), afternoon, es),
                QStringLiteral("15 03 pm"));
}

TEST(FormatDateTime, ElapsedTimesShowTheHourOfTheTimeOfDay)
{
    const FormatSettings es = FormatSettings::spanish();
    // The quotes keep the unit letters literal. Without them h, m and s would be read as further
    // fields.
    const QString pattern = QStringLiteral("h\"h\":nn\"m\":ss\"s\"");
    EXPECT_TEXT(rtl::formatDateTime(pattern, DateTime(0), es), QStringLiteral("0h:00m:00s"));
    EXPECT_TEXT(rtl::formatDateTime(pattern, DateTime::encodeTime(2, 3, 4, 0), es),
                QStringLiteral("2h:03m:04s"));
    // Whole days do not add to the hours.
    EXPECT_TEXT(rtl::formatDateTime(pattern, DateTime(1.5), es), QStringLiteral("12h:00m:00s"));
}

TEST(FormatDateTime, DateAndTimeTextsOfTheSettings)
{
    const FormatSettings es = FormatSettings::spanish();
    // encodeDate gives a whole number, a time of exactly 0:00, which dateTimeToStr treats as a
    // plain date.
    const DateTime midnight = DateTime::encodeDate(2024, 12, 31);
    EXPECT_TEXT(rtl::dateToStr(sample(), es), QStringLiteral("05/03/2024"));
    EXPECT_TEXT(rtl::timeToStr(sample(), es), QStringLiteral("14:07:09"));
    EXPECT_TEXT(rtl::dateTimeToStr(sample(), es), QStringLiteral("05/03/2024 14:07:09"));
    EXPECT_TEXT(rtl::dateTimeToStr(midnight, es), QStringLiteral("31/12/2024"))
        << "the time is left out at midnight";
    // "de" has to be quoted, or its d would be taken for a day field.
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("dddd d 'de' mmmm"), midnight, es),
                QStringLiteral("martes 31 de diciembre"));
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("dddd"), DateTime::encodeDate(2024, 3, 9), es),
                QStringLiteral("sábado"));
    // The last millisecond of the day must stay 59.999 and not round up into the next minute.
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("hh:nn:ss.zzz"),
                                    DateTime::encodeTime(23, 59, 59, 999), es),
                QStringLiteral("23:59:59.999"));
}

TEST(FormatDateTime, NestedFormatsExpandOneLevel)
{
    FormatSettings s = FormatSettings::spanish();
    // This format refers to itself through "ddddd". Inside the expansion that field gives nothing,
    // so the result is "|05" and the recursion ends.
    s.shortDateFormat = QStringLiteral("ddddd|dd");
    // "c" means date, blank and time, and its time is this very format. Reached through "tt", both
    // inner texts stay empty and only the blank is left.
    s.longTimeFormat = QStringLiteral("c");
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("ddddd"), sample(), s), QStringLiteral("|05"));
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("tt"), sample(), s), QStringLiteral(" "));
}

TEST(FormatDateTime, DefaultsToTheProcessSettings)
{
    // Comparing the two overloads with each other, and not with a fixed text, keeps this true
    // whatever separators the process settings hold.
    EXPECT_TEXT(rtl::formatDateTime(QStringLiteral("dd/mm/yyyy"), sample()),
                rtl::formatDateTime(QStringLiteral("dd/mm/yyyy"), sample(), rtl::formatSettings()));
}
