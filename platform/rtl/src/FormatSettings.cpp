/*
 * Builds regional formats (separators, date and time patterns, currency layout, month and day
 * names) and keeps one shared copy of them for the process. formatSettings() fills that copy on
 * its first call, from the system locale or the Spanish preset as the follow flag says, and hands
 * out a reference to it. setFormatsFollowSystem() changes the flag, and reloads the copy only when
 * following is switched on after the copy was filled.
 */
#include "rtl/FormatSettings.h"

#include <atomic>
#include <mutex>

namespace rtl
{

FormatSettings FormatSettings::spanish()
{
    FormatSettings s;
    s.decimalSeparator = u',';
    s.thousandSeparator = u'.';
    s.dateSeparator = u'/';
    s.timeSeparator = u':';
    s.listSeparator = u';';
    s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    // Minutes are written "nn", because "mm" already stands for the month in the date patterns
    // above.
    s.shortTimeFormat = QStringLiteral("h:nn");
    s.longTimeFormat = QStringLiteral("h:nn:ss");
    s.timeAMString = QStringLiteral("a. m.");
    s.timePMString = QStringLiteral("p. m.");
    s.currencyString = QStringLiteral("$");
    s.currencyFormat = 2;    // "$ 1"
    s.negCurrencyFormat = 9; // "-$ 1"
    s.currencyDecimals = 2;
    s.longMonthNames = {
        QStringLiteral("enero"),   QStringLiteral("febrero"),   QStringLiteral("marzo"),
        QStringLiteral("abril"),   QStringLiteral("mayo"),      QStringLiteral("junio"),
        QStringLiteral("julio"),   QStringLiteral("agosto"),    QStringLiteral("septiembre"),
        QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    s.shortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                         QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                         QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                         QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    // The week starts on Sunday here, so index 0 is "domingo" and index 6 "sábado"; shortDayNames
    // follows the same order.
    s.longDayNames = {QStringLiteral("domingo"), QStringLiteral("lunes"),
                      QStringLiteral("martes"),  QStringLiteral("miércoles"),
                      QStringLiteral("jueves"),  QStringLiteral("viernes"),
                      QStringLiteral("sábado")};
    s.shortDayNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"),
                       QStringLiteral("mié"), QStringLiteral("jue"), QStringLiteral("vie"),
                       QStringLiteral("sáb")};
    s.twoDigitYearCenturyWindow = 50;
    return s;
}

namespace
{

struct ProcessSettings {
    std::mutex mutex;
    std::atomic<bool> initialised{false};
    std::atomic<bool> follow{true};
    FormatSettings settings;
};

ProcessSettings &processSettings()
{
    // A function-local static is built on first use, so a caller that runs during static
    // initialisation still gets a complete object.
    static ProcessSettings instance;
    return instance;
}

} // namespace

FormatSettings &formatSettings()
{
    ProcessSettings &p = processSettings();
    // This acquire pairs with the release store below: a thread that reads true also sees the
    // filled settings, and skips the mutex.
    if (!p.initialised.load(std::memory_order_acquire)) {
        std::lock_guard lock(p.mutex);
        // Another thread may have filled the settings while this one waited for the mutex.
        if (!p.initialised.load(std::memory_order_relaxed)) {
            p.settings = p.follow ? FormatSettings::fromSystemLocale() : FormatSettings::spanish();
            p.initialised.store(true, std::memory_order_release);
        }
    }
    return p.settings;
}

void setFormatsFollowSystem(bool follow)
{
    ProcessSettings &p = processSettings();
    // exchange() returns the old flag in the same step, so of two threads switching following on
    // together only one reloads.
    const bool wasFollowing = p.follow.exchange(follow);
    if (follow && !wasFollowing) {
        std::lock_guard lock(p.mutex);
        // Before the first use there is nothing to reload, as formatSettings() will read the new
        // flag itself.
        if (p.initialised.load(std::memory_order_relaxed))
            p.settings = FormatSettings::fromSystemLocale();
    }
}

bool formatsFollowSystem()
{
    return processSettings().follow.load();
}

} // namespace rtl
