/*
 * Converts between calendar and clock fields and a DateTime, a number whose whole part counts days
 * from 1899-12-30 and whose fraction is the time of day. Encoding checks the fields, counts the
 * days and joins date and time in combine; decoding goes through split, then civilFromDays for the
 * date. Before day 0 the fraction is still read as a magnitude, so -1.25 is 06:00 on 1899-12-29,
 * and plain addition of a time would be wrong there. The try forms return false on bad fields,
 * where the others throw ConversionError.
 */
#include "rtl/DateTime.h"

#include "rtl/Exception.h"

#include <cmath>

namespace rtl
{

namespace
{

constexpr qint64 MSecsPerDay = 86400000;
// Day numbers counted from 0001-01-01 (day 1); 1899-12-30 is day 693594.
constexpr qint64 EpochDayNumber = 693594;
// 1970-01-01 as a DateTime.
constexpr qint64 UnixEpochOffset = 25569;
// The first and the last representable days (0001-01-01 and 9999-12-31).
constexpr qint64 FirstDay = 1 - EpochDayNumber;
constexpr qint64 LastDay = 2958465;

QString dateEncodeError()
{
    return QStringLiteral("Argumento no válido para codificar una fecha");
}
QString timeEncodeError()
{
    return QStringLiteral("Argumento no válido para codificar una hora");
}

// A DateTime split into its day and the millisecond of that day, rounded to
// the nearest millisecond; a rounding that reaches midnight moves to the
// next day.
struct DayAndTime {
    qint64 day = 0;
    // From 0 to 86399999 once split succeeds; it stays 0 when valid is false, so an invalid value
    // reads as midnight.
    qint64 msec = 0;
    bool valid = false;
};

DayAndTime split(double value)
{
    DayAndTime result;
    // The bounds are a day wider than the calendar on both sides, to admit times within the first
    // and last days; decodeDate checks the day itself afterwards. Infinities and NaN must stop
    // here, before the cast to an integer.
    if (!std::isfinite(value) || value < double(FirstDay - 1) || value > double(LastDay + 1))
        return result;
    const double whole = std::trunc(value);
    result.day = qint64(whole);
    // The magnitude of the fraction is the time for negative values too: -1.25 gives day -1 and
    // 21600000 ms.
    result.msec = std::llround(std::fabs(value - whole) * double(MSecsPerDay));
    // 1.9999999999 rounds to 86400000 ms and becomes day 2 at 0 ms. Adding one is right for
    // negative days too, since the next day is always the higher number.
    if (result.msec >= MSecsPerDay) {
        result.msec -= MSecsPerDay;
        ++result.day;
    }
    result.valid = true;
    return result;
}

// Civil date of a count of days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(qint64 z, int &year, int &month, int &day)
{
    // Moves the origin to 0000-03-01, so the leap day falls at the end of a counted year. For
    // 1970-01-01, z is 0 and becomes 719468.
    z += 719468;
    // 146097 days make 400 years. The adjustment rounds down for negative z, which keeps doe
    // within 0 to 146096.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For 1970-01-01, era is 4, doe is 135080 and
    // yoe is 369.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and each five from there span 153 days. With doy 306, mp is
    // 10, which gives day 1 and month 1; January and February belong to the next civil year, hence
    // 1970.
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 0 or 13 gives 0 days instead of reading outside the table.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

bool DateTime::tryEncodeDate(int year, int month, int day, DateTime &out)
{
    // out is left alone when a field is out of range.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month))
        return false;
    qint64 dayOfYear = day;
    for (int m = 1; m < month; ++m)
        dayOfYear += daysInMonth(year, m);
    // Counts the full years before this one with their leap days. For 1899-12-30, y is 1898,
    // giving 693230 days; adding day 364 of the year makes 693594, which is day 0.
    const qint64 y = year - 1;
    out = DateTime(double(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - EpochDayNumber));
    return true;
}

DateTime DateTime::combine(DateTime date, DateTime timeOfDay)
{
    // Expects a whole day and a time below 1. Day -1 at 0.25 must become -1.25; a sum of -0.75
    // would read as day 0 at 18:00.
    return DateTime(date < 0 ? date - timeOfDay : date + timeOfDay);
}

DateTime DateTime::encodeDate(int year, int month, int day)
{
    DateTime result;
    if (!tryEncodeDate(year, month, day, result))
        throw ConversionError(dateEncodeError());
    return result;
}

bool DateTime::tryEncodeTime(int hour, int minute, int second, int msec, DateTime &out)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        return false;
    // At most 86399999, so the fraction stays below 1 and cannot spill into the day.
    const qint64 total = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msec;
    out = DateTime(double(total) / double(MSecsPerDay));
    return true;
}

DateTime DateTime::encodeTime(int hour, int minute, int second, int msec)
{
    DateTime result;
    if (!tryEncodeTime(hour, minute, second, msec, result))
        throw ConversionError(timeEncodeError());
    return result;
}

bool DateTime::tryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                 int msec, DateTime &out)
{
    DateTime date;
    DateTime time;
    if (!tryEncodeDate(year, month, day, date) || !tryEncodeTime(hour, minute, second, msec, time))
        return false;
    out = combine(date, time);
    return true;
}

DateTime DateTime::encodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                  int msec)
{
    const DateTime date = encodeDate(year, month, day);
    return combine(date, encodeTime(hour, minute, second, msec));
}

void DateTime::decodeDate(int &year, int &month, int &day) const
{
    const DayAndTime parts = split(m_value);
    // Zeros mark a value with no date; toQDate relies on year 0 for this.
    if (!parts.valid || parts.day < FirstDay || parts.day > LastDay) {
        year = month = day = 0;
        return;
    }
    civilFromDays(parts.day - UnixEpochOffset, year, month, day);
}

void DateTime::decodeTime(int &hour, int &minute, int &second, int &msec) const
{
    // For example, 45296789 ms is 12:34:56.789.
    const qint64 ms = split(m_value).msec;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

void DateTime::decodeDateTime(int &year, int &month, int &day, int &hour, int &minute, int &second,
                              int &msec) const
{
    // Both calls round through split, so date and time agree even just before midnight.
    decodeDate(year, month, day);
    decodeTime(hour, minute, second, msec);
}

int DateTime::year() const
{
    int y, m, d;
    decodeDate(y, m, d);
    return y;
}

int DateTime::month() const
{
    int y, m, d;
    decodeDate(y, m, d);
    return m;
}

int DateTime::day() const
{
    int y, m, d;
    decodeDate(y, m, d);
    return d;
}

int DateTime::hour() const
{
    return int(split(m_value).msec / 3600000);
}
int DateTime::minute() const
{
    return int(split(m_value).msec / 60000 % 60);
}
int DateTime::second() const
{
    return int(split(m_value).msec / 1000 % 60);
}
int DateTime::millisecond() const
{
    return int(split(m_value).msec % 1000);
}

DateTime DateTime::now()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::today()
{
    return fromQDate(QDate::currentDate());
}

DateTime DateTime::datePart() const
{
    const DayAndTime parts = split(m_value);
    // Uses the rounded day, so a value within half a millisecond of midnight gives the next day,
    // in step with timePart.
    return parts.valid ? DateTime(double(parts.day)) : DateTime(std::trunc(m_value));
}

DateTime DateTime::timePart() const
{
    return DateTime(double(split(m_value).msec) / double(MSecsPerDay));
}

int DateTime::dayOfWeek() const
{
    // Day 0 (1899-12-30) was a Saturday.
    const qint64 day = split(m_value).day;
    // 1 is Sunday and 7 is Saturday. The added 7 offsets the negative remainder C++ gives for days
    // before 0: day -1 gives 5 + 1 = 6, a Friday.
    return int(((day % 7) + 7 + 6) % 7) + 1;
}

QDate DateTime::toQDate() const
{
    int y, m, d;
    decodeDate(y, m, d);
    return y == 0 ? QDate() : QDate(y, m, d);
}

QDateTime DateTime::toQDateTime() const
{
    const QDate date = toQDate();
    if (!date.isValid())
        return QDateTime();
    int h, n, s, ms;
    decodeTime(h, n, s, ms);
    // A DateTime holds no time zone, so the result is taken as local time.
    return QDateTime(date, QTime(h, n, s, ms));
}

DateTime DateTime::fromQDate(const QDate &date)
{
    if (!date.isValid())
        throw ConversionError(dateEncodeError());
    return encodeDate(date.year(), date.month(), date.day());
}

DateTime DateTime::fromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        throw ConversionError(dateEncodeError());
    // The clock fields are taken as they stand, and the zone of dateTime is dropped.
    const QTime time = dateTime.time();
    return combine(fromQDate(dateTime.date()),
                   encodeTime(time.hour(), time.minute(), time.second(), time.msec()));
}

} // namespace rtl
