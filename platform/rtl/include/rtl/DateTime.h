#pragma once
// Dates and times as the module computes with them: a double counting days
// since 1899-12-30, with the time of day as the fraction. Negative values
// count days before the epoch; their fraction, taken without sign, is still
// the time of day (-1.25 is 1899-12-29 06:00).

#include "rtl/RtlExport.h"

#include <QDate>
#include <QDateTime>

namespace rtl
{

class LURIEN_RTL_EXPORT DateTime
{
public:
    constexpr DateTime(double value = 0) : m_value(value) {}
    constexpr operator double() const { return m_value; }
    constexpr double value() const { return m_value; }

    // Years 1..9999, months 1..12, days 1..daysInMonth; anything else raises
    // ConversionError ("Argumento no válido para codificar una fecha").
    static DateTime encodeDate(int year, int month, int day);
    static bool tryEncodeDate(int year, int month, int day, DateTime &out);
    // Hours 0..23, minutes and seconds 0..59, milliseconds 0..999; anything
    // else raises ConversionError ("Argumento no válido para codificar una hora").
    static DateTime encodeTime(int hour, int minute, int second, int msec);
    static bool tryEncodeTime(int hour, int minute, int second, int msec, DateTime &out);
    static DateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                   int msec);
    static bool tryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                  int msec, DateTime &out);
    // A date with a time of day attached; before the epoch the time is
    // subtracted, so that the fraction stays the time of day.
    static DateTime combine(DateTime date, DateTime timeOfDay);

    // Decoding rounds the value to the nearest millisecond first, so a time
    // a hair below midnight decodes as the next day's 0:00, never as 24:00.
    // A day before 0001-01-01 decodes as year, month and day 0.
    void decodeDate(int &year, int &month, int &day) const;
    void decodeTime(int &hour, int &minute, int &second, int &msec) const;
    void decodeDateTime(int &year, int &month, int &day, int &hour, int &minute, int &second,
                        int &msec) const;
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;

    // The local clock.
    static DateTime now();
    static DateTime today();

    DateTime datePart() const; // whole days (toward zero)
    DateTime timePart() const; // time of day, 0 <= t < 1
    int dayOfWeek() const;     // 1 = Sunday ... 7 = Saturday

    // Conversions to and from Qt's types. An invalid QDate or QDateTime, or
    // one outside years 1..9999, raises ConversionError. The QDateTime's own
    // date and clock time are taken as they are (no time-zone conversion);
    // toQDateTime() gives a local time. toQDate() of a value outside years
    // 1..9999 gives an invalid QDate.
    QDate toQDate() const;
    QDateTime toQDateTime() const;
    static DateTime fromQDate(const QDate &date);
    static DateTime fromQDateTime(const QDateTime &dateTime);

private:
    double m_value;
};

// Gregorian rules (1900 is not a leap year).
LURIEN_RTL_EXPORT bool isLeapYear(int year);
// 0 for a month outside 1..12.
LURIEN_RTL_EXPORT int daysInMonth(int year, int month);

} // namespace rtl
