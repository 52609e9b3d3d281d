#pragma once
// The process date of a scheduled run, by a rule on the day it runs, as the
// export form proposes the first day of the month:
//   first-of-month            the first day of the current month
//   first-of-previous-month   the first day of the month before

#include <QDate>
#include <QString>

namespace exportcli
{

enum class DateRule { None, FirstOfMonth, FirstOfPreviousMonth };

// RunnerError (ExitRefused) for a name that is no rule.
DateRule dateRuleFor(const QString &name);
QDate dateByRule(DateRule rule, const QDate &today);

} // namespace exportcli
