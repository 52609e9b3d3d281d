/*
 * Checks a date-time value kept as one double, in which the whole part counts days from 30
 * December 1899 and the fraction holds the time of day. A table of known days drives encoding,
 * decoding, weekday and QDate conversion, and later tests take the edges: impossible fields,
 * rounding at midnight, values below zero and values beyond years 1 to 9999. Refusal comes in two
 * forms, a false result from the try functions and a ConversionError from the direct ones, and the
 * tests feed both the same bad input.
 */
#include <gtest/gtest.h>

#include "rtl/DateTime.h"
#include "rtl/Exception.h"

#include <cmath>

using rtl::DateTime;

namespace
{

struct CalendarDay {
    int year, month, day;
    // Days from 1899-12-30, negative before it; whole numbers of this size are exact in a double,
    // so the test may compare them with EXPECT_EQ.
    double serial;
    int dayOfWeek; // 1 = Sunday
};

// The rows sit at the edges: day zero and the day before it, the first and last supported days,
// and a leap day in a century year. 1 March 1900 is 61 because 1 January is 2 and that year's
// February has 28 days: 2 + 31 + 28.
const CalendarDay CalendarDays[] = {
    {1899, 12, 30, 0, 7},   {1899, 12, 29, -1, 6},      {1900, 3, 1, 61, 5},
    {1970, 1, 1, 25569, 5}, {2000, 2, 29, 36585, 3},    {2024, 3, 5, 45356, 3},
    {1, 1, 1, -693593, 2},  {9999, 12, 31, 2958465, 6},
};

} // namespace

TEST(DateTime, EncodesAndDecodesCalendarDays)
{
    for (const CalendarDay &c : CalendarDays) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        const DateTime d = DateTime::encodeDate(c.year, c.month, c.day);
        EXPECT_EQ(d.value(), c.serial);
        int y, m, dd;
        d.decodeDate(y, m, dd);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(dd, c.day);
        EXPECT_EQ(d.dayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(d.toQDate(), QDate(c.year, c.month, c.day));
        EXPECT_EQ(DateTime::fromQDate(QDate(c.year, c.month, c.day)).value(), c.serial);
    }
}

TEST(DateTime, RejectsImpossibleDatesAndTimes)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; the last two rows lie one
    // year outside the range 1 to 9999.
    const int dates[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                            {2024, 0, 10}, {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto &d : dates) {
        SCOPED_TRACE(testing::Message() << d[0] << "-" << d[1] << "-" << d[2]);
        // The 123 is a marker that shows whether a failed call wrote to its output.
        DateTime out(123);
        EXPECT_FALSE(DateTime::tryEncodeDate(d[0], d[1], d[2], out));
        EXPECT_EQ(out.value(), 123) << "a failed encode leaves the target alone";
        try {
            DateTime::encodeDate(d[0], d[1], d[2]);
            ADD_FAILURE() << "no error";
        } catch (const rtl::ConversionError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Argumento no válido para codificar una fecha"));
        }
    }
    // Each row puts a single field out of range. 24:00 is refused too, so the end of a day can
    // only be written as 0:00 of the next.
    const int times[][4] = {
        {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto &t : times) {
        SCOPED_TRACE(testing::Message() << t[0] << ":" << t[1] << ":" << t[2] << "." << t[3]);
        DateTime out;
        EXPECT_FALSE(DateTime::tryEncodeTime(t[0], t[1], t[2], t[3], out));
        EXPECT_THROW(DateTime::encodeTime(t[0], t[1], t[2], t[3]), rtl::ConversionError);
    }
    EXPECT_THROW(DateTime::encodeDateTime(2023, 2, 29, 10, 0, 0, 0), rtl::ConversionError);
    EXPECT_TRUE(DateTime::encodeDate(2024, 2, 29) > 0) << "2024 is a leap year";
}

TEST(DateTime, TimesRoundTripToTheMillisecond)
{
    const int times[][4] = {{0, 0, 0, 0},      {6, 0, 0, 0},   {12, 0, 0, 1},
                            {23, 59, 59, 999}, {13, 7, 9, 45}, {9, 59, 59, 500}};
    // The days cover zero, a recent date, the last supported day and a negative one, where the
    // time moves the value away from zero instead of up.
    for (const double day : {0.0, 45356.0, 2958465.0, -700.0}) {
        for (const auto &t : times) {
            SCOPED_TRACE(testing::Message()
                         << day << " " << t[0] << ":" << t[1] << ":" << t[2] << "." << t[3]);
            const DateTime time = DateTime::encodeTime(t[0], t[1], t[2], t[3]);
            const DateTime value = DateTime::combine(DateTime(day), time);
            int h, n, s, ms;
            value.decodeTime(h, n, s, ms);
            EXPECT_EQ(h, t[0]);
            EXPECT_EQ(n, t[1]);
            EXPECT_EQ(s, t[2]);
            EXPECT_EQ(ms, t[3]);
            EXPECT_EQ(value.datePart().value(), day);
            // Near 2958465 neighbouring doubles are about 4.7e-10 apart, so merely subtracting the
            // day could miss by more than this bound; the time part has to come back from whole
            // milliseconds.
            EXPECT_NEAR(value.timePart().value(), time.value(), 1e-12);
        }
    }
}

TEST(DateTime, RoundingAtMidnightMovesToTheNextDay)
{
    // Half a millisecond before midnight rounds up to the next day's 0:00,
    // never to a 24th hour.
    const DateTime almostMidnight(45356 + (86400000.0 - 0.4) / 86400000.0);
    int h, n, s, ms;
    almostMidnight.decodeTime(h, n, s, ms);
    // With no negative field the sum is 0 only if hour, minute, second and millisecond are each 0.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 0);
    // The date must carry along with the clock: the stored number is still below 45357, which is 6
    // March, yet it reads as that day.
    EXPECT_EQ(almostMidnight.day(), 6);
    EXPECT_EQ(almostMidnight.datePart().value(), 45357);

    // A full millisecond before midnight is representable and must not be carried over.
    const DateTime lastMillisecond = DateTime::encodeDateTime(2024, 3, 5, 23, 59, 59, 999);
    EXPECT_EQ(lastMillisecond.day(), 5);
    EXPECT_EQ(lastMillisecond.hour(), 23);
    EXPECT_EQ(lastMillisecond.millisecond(), 999);
}

TEST(DateTime, NegativeValuesKeepTheTimeOfDayInTheFraction)
{
    // Day -1 at a quarter past the day is -1 - 0.25 = -1.25; plain addition would give -0.75,
    // which belongs to day zero.
    const DateTime value = DateTime::encodeDateTime(1899, 12, 29, 6, 0, 0, 0);
    EXPECT_EQ(value.value(), -1.25);
    int y, m, d, h, n, s, ms;
    value.decodeDateTime(y, m, d, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    // The day is cut towards zero; rounding down would give -2, the day before.
    EXPECT_EQ(value.datePart().value(), -1);
    EXPECT_EQ(value.timePart().value(), 0.25);
    EXPECT_EQ(value.dayOfWeek(), 6); // Friday
    EXPECT_EQ(value.toQDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

TEST(DateTime, ValuesOutsideTheCalendarDecodeAsZero)
{
    // One day beyond either end of the calendar, then not-a-number and infinity, which must not
    // reach an integer conversion unchecked.
    for (const double v : {-693594.0, 2958466.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(v);
        // Starting at -1 proves that the decode itself writes the zeros.
        int y = -1, m = -1, d = -1;
        DateTime(v).decodeDate(y, m, d);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(d, 0);
        EXPECT_FALSE(DateTime(v).toQDate().isValid());
    }
}

TEST(DateTime, ConvertsToAndFromQt)
{
    const QDateTime qt(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    const DateTime value = DateTime::fromQDateTime(qt);
    EXPECT_EQ(value.value(), DateTime::encodeDateTime(2024, 3, 5, 14, 7, 9, 45).value());
    EXPECT_EQ(value.toQDateTime(), qt);
    EXPECT_THROW(DateTime::fromQDate(QDate()), rtl::ConversionError);
    EXPECT_THROW(DateTime::fromQDateTime(QDateTime()), rtl::ConversionError);
    // Qt accepts the year 10000, so the refusal has to come from the conversion.
    EXPECT_THROW(DateTime::fromQDate(QDate(10000, 1, 1)), rtl::ConversionError);
}

TEST(DateTime, TodayAndNowFollowTheLocalClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    const DateTime now = DateTime::now();
    const DateTime today = DateTime::today();
    const QDateTime after = QDateTime::currentDateTime();
    // The clock is read before and after, and one millisecond of slack on either side allows for
    // rounding in the double.
    EXPECT_GE(now.toQDateTime(), before.addMSecs(-1));
    EXPECT_LE(now.toQDateTime(), after.addMSecs(1));
    EXPECT_EQ(today.timePart().value(), 0);
    // Midnight may pass between the two readings, so either date is right.
    EXPECT_TRUE(today.toQDate() == before.date() || today.toQDate() == after.date());
}

TEST(DateTime, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(rtl::isLeapYear(2024));
    EXPECT_TRUE(rtl::isLeapYear(2000));
    EXPECT_FALSE(rtl::isLeapYear(1900));
    EXPECT_FALSE(rtl::isLeapYear(2023));
    const int lengths2023[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(rtl::daysInMonth(2023, month), lengths2023[month - 1]) << month;
    EXPECT_EQ(rtl::daysInMonth(2024, 2), 29);
    // A month outside 1 to 12 has length 0 and raises no error.
    EXPECT_EQ(rtl::daysInMonth(2024, 0), 0);
    EXPECT_EQ(rtl::daysInMonth(2024, 13), 0);
}
