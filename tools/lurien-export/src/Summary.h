#pragma once
// What lurien-export prints at the end of a run: the final message, the
// file, the number of lines written and the error list, then the control
// totals of the run.

#include "ExportRunner.h"

#include <QString>

#include <functional>

namespace exportcli
{

// Gives the summary to `write` a piece at a time (an error is one piece), so
// that a run with many errors is printed without the whole text in memory.
void writeSummary(const ExportOutcome &outcome, const std::function<void(const QString &)> &write);
// The same pieces together.
QString summaryText(const ExportOutcome &outcome);
// The control totals: rows, debit, credit and difference, whether the
// posting balances, the rows left out of the sums, the totals per business
// unit and account, the rows whose text was adjusted to the line.
QString controlTotalsText(const TTotalesControl &totals);
// The message of a posting that does not balance, or whose balance was not
// checked because the file is incomplete.
QString unbalancedText(const TTotalesControl &totals);

} // namespace exportcli
