/*
 * Checks the settings that number, date and time functions read: the fixed Spanish set, the set
 * built from the system locale, and the process-wide set filled on first use.
 * disagreementsWithSystemLocale compares a set with what QLocale writes and returns text, so the
 * same check can run in a child process and report through its exit status. expectInFreshProcess
 * supplies that child, because a process that has already touched the shared set can no longer
 * show what a first use does. Tests that alter the shared set in this process hold a
 * ScopedFormatSettings meanwhile.
 */
#include <gtest/gtest.h>

#include "ScopedFormatSettings.h"
#include "TextExpectations.h"
#include "rtl/Format.h"

#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <functional>

using rtl::DateTime;
using rtl::FormatSettings;

namespace
{

// Day and month differ and are both below ten, so a swapped order or a lost leading zero changes
// the text.
const QDate SampleDate(2024, 3, 5);
const QTime SampleTime(14, 7);

// Differences between the settings and what the system locale itself writes;
// empty when they agree.
std::string disagreementsWithSystemLocale(const FormatSettings &s)
{
    const QLocale locale = QLocale::system();
    std::string why;
    auto expect = [&why](const QString &ours, const QString &qt, const char *what) {
        if (ours != qt)
            why += std::string(what) + ": \"" + ours.toStdString() + "\" against \"" +
                   qt.toStdString() + "\"\n";
    };
    expect(QString(s.decimalSeparator), locale.decimalPoint(), "decimal separator");
    expect(QString(s.thousandSeparator), locale.groupSeparator(), "thousands separator");
    // The lists count from 0, QLocale counts months from 1. value() yields an empty string past
    // the end, so a short list shows up as a mismatch.
    expect(s.longMonthNames.value(0), locale.monthName(1), "January");
    expect(s.shortMonthNames.value(11), locale.monthName(12, QLocale::ShortFormat), "Dec");
    // QLocale numbers days from Monday = 1 to Sunday = 7, while these lists start on Sunday: index
    // 0 pairs with 7, index 6 with 6.
    expect(s.longDayNames.value(0), locale.dayName(7), "Sunday");
    expect(s.shortDayNames.value(6), locale.dayName(6, QLocale::ShortFormat), "Sat");
    const DateTime date = DateTime::fromQDate(SampleDate);
    // 30 December 1899 is day zero of DateTime, so this value holds a time of day and no date.
    const DateTime time = DateTime::fromQDateTime(QDateTime(QDate(1899, 12, 30), SampleTime));
    expect(rtl::formatDateTime(s.shortDateFormat, date, s),
           locale.toString(SampleDate, QLocale::ShortFormat), "short date");
    expect(rtl::formatDateTime(s.longDateFormat, date, s),
           locale.toString(SampleDate, QLocale::LongFormat), "long date");
    // Qt's "AP" upper-cases the locale's day-half text; ours keeps it as given.
    expect(rtl::formatDateTime(s.shortTimeFormat, time, s).toUpper(),
           locale.toString(SampleTime, QLocale::ShortFormat).toUpper(), "short time");
    if (rtl::strToDate(rtl::dateToStr(date, s), s) != date)
        why += "the short date does not read back\n";
    return why;
}

// Runs `check` in a fresh copy of this test program whose system locale is
// `localeName`, so that the process-wide settings start from nothing.
void expectInFreshProcess(const char *localeName, const std::function<std::string()> &check)
{
    // The "threadsafe" style starts the test program again for the child instead of just forking,
    // so no static state is carried over. LC_ALL has to be set before EXPECT_EXIT, since the child
    // inherits the environment as it stands then.
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", localeName);
    // The statement runs in the child alone. Its findings go to stderr, and the exit code is 0
    // only when there are none; _Exit ends the child without running static destructors.
    EXPECT_EXIT(
        {
            const std::string why = check();
            std::fputs(why.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(why.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << localeName;
    GTEST_FLAG_SET(death_test_style, savedStyle);
    // A null array means the variable was unset, which differs from being set to nothing, so it is
    // removed again.
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
}

} // namespace

TEST(FormatSettings, SpanishSettings)
{
    const FormatSettings es = FormatSettings::spanish();
    EXPECT_EQ(es.decimalSeparator, u',');
    EXPECT_EQ(es.thousandSeparator, u'.');
    EXPECT_EQ(es.dateSeparator, u'/');
    EXPECT_EQ(es.timeSeparator, u':');
    EXPECT_TEXT(es.shortDateFormat, "dd/mm/yyyy");
    EXPECT_TEXT(es.longDateFormat, "dddd, d' de 'mmmm' de 'yyyy");
    EXPECT_TEXT(es.shortTimeFormat, "h:nn");
    EXPECT_TEXT(es.longTimeFormat, "h:nn:ss");
    EXPECT_TEXT(es.timeAMString, "a. m.");
    EXPECT_TEXT(es.timePMString, "p. m.");
    EXPECT_TEXT(es.longMonthNames.join(u' '), "enero febrero marzo abril mayo junio julio agosto "
                                              "septiembre octubre noviembre diciembre");
    EXPECT_TEXT(es.shortMonthNames.join(u' '), "ene feb mar abr may jun jul ago sep oct nov dic");
    EXPECT_TEXT(es.longDayNames.join(u' '), "domingo lunes martes miércoles jueves viernes sábado");
    EXPECT_TEXT(es.shortDayNames.join(u' '), "dom lun mar mié jue vie sáb");
}

TEST(FormatSettings, SystemLocaleOfThisProcess)
{
    // Whatever the machine's locale, the short date must read back.
    const FormatSettings s = FormatSettings::fromSystemLocale();
    const DateTime date = DateTime::fromQDate(SampleDate);
    EXPECT_EQ(rtl::strToDate(rtl::dateToStr(date, s), s).value(), date.value())
        << s.shortDateFormat.toStdString();
    EXPECT_EQ(s.longMonthNames.size(), 12);
    EXPECT_EQ(s.longDayNames.size(), 7);
}

TEST(FormatSettings, FirstUseFollowsTheSystemLocale)
{
    for (const char *locale : {"es_CO.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"})
        expectInFreshProcess(locale,
                             [] { return disagreementsWithSystemLocale(rtl::formatSettings()); });
}

TEST(FormatSettings, SwitchedOffBeforeFirstUseStartsSpanish)
{
    // The American locale writes a decimal point and other month names, so settings loaded from
    // the system by mistake could not pass for the Spanish ones.
    expectInFreshProcess("en_US.UTF-8", [] {
        rtl::setFormatsFollowSystem(false);
        const FormatSettings &s = rtl::formatSettings();
        std::string why;
        if (s.decimalSeparator != u',' || s.shortDateFormat != QStringLiteral("dd/mm/yyyy") ||
            s.longMonthNames.value(0) != QStringLiteral("enero"))
            why = "not the Spanish settings: " + s.shortDateFormat.toStdString();
        if (rtl::formatsFollowSystem())
            why += " still following";
        return why;
    });
}

TEST(FormatSettings, SwitchingBackOnReloadsFromTheSystem)
{
    ScopedFormatSettings guard;
    rtl::setFormatsFollowSystem(false);
    rtl::formatSettings().decimalSeparator = u'#';
    rtl::formatSettings().shortDateFormat = QStringLiteral("yyyy");
    // Following is already off here. The repeated call must leave the edited '#' in place; only
    // switching on again discards the edits.
    rtl::setFormatsFollowSystem(false);
    EXPECT_EQ(rtl::formatSettings().decimalSeparator, u'#') << "switching off keeps the values";
    rtl::setFormatsFollowSystem(true);
    EXPECT_TRUE(rtl::formatsFollowSystem());
    EXPECT_EQ(rtl::formatSettings().decimalSeparator,
              FormatSettings::fromSystemLocale().decimalSeparator);
    EXPECT_EQ(rtl::formatSettings().shortDateFormat,
              FormatSettings::fromSystemLocale().shortDateFormat);
}

TEST(FormatSettings, FunctionsUseTheProcessSettingsByDefault)
{
    ScopedFormatSettings guard(FormatSettings::spanish());
    EXPECT_TEXT(rtl::floatToStr(1234.5), "1234,5");
    EXPECT_TEXT(rtl::dateToStr(DateTime::encodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(rtl::strToFloat(QStringLiteral("2,5")), 2.5);
    // 2.25 is exact in binary, so this is a true tie, and it rounds away from zero to 2,3 rather
    // than to the even 2,2.
    EXPECT_TEXT(rtl::format(QStringLiteral("%.1f"), {2.25}), "2,3");
}
