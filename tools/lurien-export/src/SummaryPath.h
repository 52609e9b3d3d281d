#pragma once
// Where the JSON summary goes must not be the export file itself: a summary
// written over the export would replace the lines it describes.

#include "ExportOptions.h"

namespace exportcli
{

// --summary-json names the file --out names (the same path, a link to it,
// another name of the same file). Two uses of one character device (such
// as /dev/null) do not count: neither replaces the other.
bool summaryIsOutput(const ExportOptions &options);
// RunnerError (ExitRefused) when summaryIsOutput.
void checkSummaryPath(const ExportOptions &options);

} // namespace exportcli
