/*
 * Reads the name of a date rule and works out the process date from the day passed in, so the
 * result depends on no clock of its own.
 */
#include "DateRule.h"

#include "RunnerError.h"

namespace exportcli
{

DateRule dateRuleFor(const QString &name)
{
    // Spaces around the name and its case are ignored; the refusal quotes the name as given.
    const QString lower = name.trimmed().toLower();
    if (lower == QLatin1String("first-of-month"))
        return DateRule::FirstOfMonth;
    if (lower == QLatin1String("first-of-previous-month"))
        return DateRule::FirstOfPreviousMonth;
    throw RunnerError(QStringLiteral("--date-rule espera first-of-month o "
                                     "first-of-previous-month, no \"%1\"")
                          .arg(name),
                      ExitRefused);
}

QDate dateByRule(DateRule rule, const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    switch (rule) {
    case DateRule::FirstOfMonth:
        return first;
    case DateRule::FirstOfPreviousMonth:
        // Crosses the year by itself: 2024-01-15 gives 2024-01-01 and then 2023-12-01.
        return first.addMonths(-1);
    case DateRule::None:
        break;
    }
    return QDate();
}

} // namespace exportcli
