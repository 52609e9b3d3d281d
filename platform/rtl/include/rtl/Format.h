#pragma once
// Text forms of dates and numbers with the platform's patterns, the text to
// number conversions, and the printf-like format(). Every failure raises
// rtl::ConversionError with the platform's message.

#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "rtl/RtlExport.h"

#include <QString>
#include <initializer_list>
#include <span>

namespace rtl
{

// ---- Dates and times ----------------------------------------------------

// Pattern letters (case-insensitive):
//   d dd        day without / with leading zero; ddd dddd short / long day name;
//               ddddd short date format; dddddd long date format
//   m mm        month (minutes right after h/hh or right before s/ss);
//               mmm mmmm short / long month name
//   y yy        two-digit year; yyy yyyy four-digit year
//   h hh        hour (12-hour when an am/pm marker follows); n nn minutes;
//               s ss seconds; z zzz milliseconds
//   am/pm a/p   the marker as written in the pattern; ampm the settings' texts;
//               aaa aaaa short / long day name
//   t tt        short / long time format; c short date and long time (the
//               time left out when it is midnight)
//   / :         the settings' date and time separators
//   "..." '...' literal text; anything else is copied.
// Hours are the hour of the time of day: a pattern such as h"h":nn"m":ss"s"
// shows elapsed times below one day. An empty pattern works as "c".
LURIEN_RTL_EXPORT QString formatDateTime(const QString &pattern, DateTime value,
                                         const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT QString dateToStr(DateTime value,
                                    const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT QString timeToStr(DateTime value,
                                    const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT QString dateTimeToStr(DateTime value,
                                        const FormatSettings &settings = formatSettings());

// Parsing follows the short date format's order of day, month and year and
// the settings' separators; a date without year takes the current year and a
// two-digit year goes through the century window. Times accept h[:n[:s[.z]]]
// with the settings' time and decimal separators and an optional AM/PM
// marker. Failures: "'<text>' no es una fecha válida" / "... una hora
// válida" / "... una fecha y hora válida".
LURIEN_RTL_EXPORT DateTime strToDate(const QString &text,
                                     const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT DateTime strToTime(const QString &text,
                                     const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT DateTime strToDateTime(const QString &text,
                                         const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT bool tryStrToDate(const QString &text, DateTime &out,
                                    const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT bool tryStrToTime(const QString &text, DateTime &out,
                                    const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT bool tryStrToDateTime(const QString &text, DateTime &out,
                                        const FormatSettings &settings = formatSettings());

// ---- Numbers ------------------------------------------------------------

// Float patterns: 0 (digit, always shown), # (digit when significant),
// . (decimal separator), , (grouping by thousands when it stands in the
// integer part), E+ E- e+ e- (scientific), "..." '...' literal text; up to
// three sections separated by ";": positive; negative; zero. Rounds half away
// from zero at the pattern's precision; a value that rounds to zero takes the
// zero section and shows no sign. An empty pattern gives floatToStr().
LURIEN_RTL_EXPORT QString formatFloat(const QString &pattern, double value,
                                      const FormatSettings &settings = formatSettings());

// The platform's float renderings.
enum class FloatFormat {
    General,  // shortest form with at most `precision` significant digits
    Exponent, // d.dddE+ddd with `precision` digits, at least `digits` in the exponent
    Fixed,    // `digits` decimals
    Number,   // `digits` decimals with thousands separators
    Currency  // `digits` decimals, thousands separators, currency string
};
LURIEN_RTL_EXPORT QString floatToStrF(double value, FloatFormat format, int precision, int digits,
                                      const FormatSettings &settings = formatSettings());
// General form with 15 significant digits, no thousands separator:
// 1500 -> "1500", 1234.5 -> "1234,5" (comma settings), 1E15 -> "1E15",
// 0.000015 -> "1,5E-5".
LURIEN_RTL_EXPORT QString floatToStr(double value,
                                     const FormatSettings &settings = formatSettings());

LURIEN_RTL_EXPORT QString intToStr(qint64 value);
// Upper-case hexadecimal with at least `digits` digits; negative values in
// two's complement of the argument's width.
LURIEN_RTL_EXPORT QString intToHex(int value, int digits);
LURIEN_RTL_EXPORT QString intToHex(qint64 value, int digits);

// Text to integer: leading blanks, an optional sign, decimal digits or a
// hexadecimal number after "$", "0x" or "x". Failure:
// "'<text>' no es un valor entero válido".
LURIEN_RTL_EXPORT int strToInt(const QString &text);
LURIEN_RTL_EXPORT qint64 strToInt64(const QString &text);
LURIEN_RTL_EXPORT int strToIntDef(const QString &text, int defaultValue);
LURIEN_RTL_EXPORT qint64 strToInt64Def(const QString &text, qint64 defaultValue);
LURIEN_RTL_EXPORT bool tryStrToInt(const QString &text, int &out);
LURIEN_RTL_EXPORT bool tryStrToInt64(const QString &text, qint64 &out);

// Text to float with the settings' decimal separator, optional exponent and
// surrounding blanks. Failure: "'<text>' no es un valor de punto flotante
// válido".
LURIEN_RTL_EXPORT double strToFloat(const QString &text,
                                    const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT bool tryStrToFloat(const QString &text, double &out,
                                     const FormatSettings &settings = formatSettings());
LURIEN_RTL_EXPORT double strToFloatDef(const QString &text, double defaultValue,
                                       const FormatSettings &settings = formatSettings());

// ---- format() -----------------------------------------------------------

// One argument of format(): an integer (32- or 64-bit, as passed), a float,
// a text, a character or a pointer.
class FormatArg
{
public:
    enum class Kind { Integer, Float, Text, Pointer };

    FormatArg(int v) : m_kind(Kind::Integer), m_int(v), m_wide(false) {}
    FormatArg(unsigned v) : m_kind(Kind::Integer), m_int(v), m_wide(false) {}
    FormatArg(long v) : m_kind(Kind::Integer), m_int(v), m_wide(true) {}
    FormatArg(unsigned long v) : m_kind(Kind::Integer), m_int(qint64(v)), m_wide(true) {}
    FormatArg(long long v) : m_kind(Kind::Integer), m_int(v), m_wide(true) {}
    FormatArg(unsigned long long v) : m_kind(Kind::Integer), m_int(qint64(v)), m_wide(true) {}
    FormatArg(double v) : m_kind(Kind::Float), m_float(v) {}
    FormatArg(const QString &v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const char *v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v)) {}
    FormatArg(QChar v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(char v) : m_kind(Kind::Text), m_text(QChar::fromLatin1(v)) {}
    FormatArg(const void *v) : m_kind(Kind::Pointer), m_pointer(v) {}
    // A Boolean is no format argument (it would pass silently as 0 or 1).
    FormatArg(bool) = delete;

    Kind kind() const { return m_kind; }
    qint64 integer() const { return m_int; }
    bool isWide() const { return m_wide; } // 64-bit integer
    double floating() const { return m_float; }
    const QString &text() const { return m_text; }
    const void *pointer() const { return m_pointer; }

private:
    Kind m_kind;
    qint64 m_int = 0;
    bool m_wide = false;
    double m_float = 0;
    QString m_text;
    const void *m_pointer = nullptr;
};

// Directives: %[index:][-][width][.precision]type, "%%" for "%". Types
// (either case): d decimal, u unsigned, x hexadecimal (upper case) — the
// precision is the least number of digits, padded with zeros; e scientific,
// f fixed, g general, n fixed with thousands separators, m currency — the
// precision is the number of decimals (digits for e and g); s text — the
// precision cuts it; p pointer. Width pads with blanks on the left, or on
// the right after "-". Index, width and precision may be "*" (taken from the
// arguments). A directive that does not match its argument raises
// "El formato '<fmt>' no es válido o no corresponde al argumento"; a missing
// argument "No hay argumento para el formato '<fmt>'".
LURIEN_RTL_EXPORT QString format(const QString &fmt, std::span<const FormatArg> args,
                                 const FormatSettings &settings = formatSettings());
inline QString format(const QString &fmt, std::initializer_list<FormatArg> args,
                      const FormatSettings &settings = formatSettings())
{
    return format(fmt, std::span<const FormatArg>(args.begin(), args.size()), settings);
}

} // namespace rtl
