#pragma once
// The summary of a run as JSON, for schedulers (--summary-json): the file
// written (name, size, lines, SHA-256; null after a dry run or when no file
// is in place), the user, company and date of the run, its start and end,
// its exit status and its control totals. Amounts are exact decimal texts
// with a point ("1234.5").

#include "ExportOptions.h"
#include "ExportRunner.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace exportcli
{

QByteArray summaryJson(const ExportOptions &options, const ExportOutcome &outcome,
                       ExitStatus status);
// The same text handed to `write` in pieces, the errors a few at a time.
void writeSummaryJson(const ExportOptions &options, const ExportOutcome &outcome, ExitStatus status,
                      const std::function<void(const QByteArray &)> &write);
// Writes it to options.summaryJson; RunnerError (ExitWithErrors) when the
// file cannot be written.
void writeSummaryJson(const ExportOptions &options, const ExportOutcome &outcome,
                      ExitStatus status);

// A run that ended before its export (no rows, refused login, connection):
// the same keys, with its message as the one error and no file or totals, so
// that a scheduler never reads the summary of an earlier run as this one's.
QByteArray failureJson(const ExportOptions &options, const QString &message, ExitStatus status);
void writeFailureJson(const ExportOptions &options, const QString &message, ExitStatus status);

} // namespace exportcli
