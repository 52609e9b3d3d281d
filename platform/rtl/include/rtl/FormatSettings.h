#pragma once
// The format settings that pattern formatting and parsing use: separators,
// date and time patterns, month and day names, currency. One process-wide
// object is initialised from the system locale on first use, unless the
// application turned that off first; every function that formats or parses
// also accepts an explicit settings object.

#include "rtl/RtlExport.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace rtl
{

struct LURIEN_RTL_EXPORT FormatSettings {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QChar listSeparator = u',';
    // Patterns in the platform's letters (dd/mm/yyyy, h:nn:ss), not Qt's.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString shortTimeFormat = QStringLiteral("h:nn");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    QString currencyString = QStringLiteral("$");
    // Where the currency string stands: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int currencyFormat = 0;
    // Negative amounts: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
    // 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
    // 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int negCurrencyFormat = 1;
    int currencyDecimals = 2;
    // 12 each, January first; 7 each, Sunday first. A default-constructed
    // object carries the invariant (English) names.
    QStringList shortMonthNames = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    QStringList longMonthNames = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    QStringList shortDayNames = {
        QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    QStringList longDayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                QStringLiteral("Saturday")};
    // A two-digit year falls within this many years before the current year
    // and the rest of its century after; 0 keeps it in the current century.
    int twoDigitYearCenturyWindow = 50;

    // The suite's Spanish settings: "," decimals, "." thousands, dd/mm/yyyy,
    // h:nn:ss, Spanish month and day names.
    static FormatSettings spanish();
    // The settings of QLocale::system(), with Qt's patterns translated into
    // the platform's letters.
    static FormatSettings fromSystemLocale();
};

// The process-wide settings object. On first use it is filled from the
// system locale when the settings follow the system, else with spanish().
LURIEN_RTL_EXPORT FormatSettings &formatSettings();

// The application's switch. Turning it off keeps the current settings as
// they are from then on; turning it back on reloads them from the system.
LURIEN_RTL_EXPORT void setFormatsFollowSystem(bool follow);
LURIEN_RTL_EXPORT bool formatsFollowSystem();

} // namespace rtl
