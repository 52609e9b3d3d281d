#pragma once
// What lurien-export prints at the end of a run: the final message, the
// file, the number of lines written and the error list, then the control
// totals of the run.

#include "ExportRunner.h"

#include <QString>

namespace exportcli
{

QString summaryText(const ExportOutcome &outcome);
// The control totals: rows, debit, credit and difference, whether the
// posting balances, the rows left out of the sums, the totals per business
// unit and account.
QString controlTotalsText(const TTotalesControl &totals);
// The message of a posting that does not balance.
QString unbalancedText(const TTotalesControl &totals);

} // namespace exportcli
