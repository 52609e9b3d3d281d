#pragma once
// What a scheduled run leaves where: the process date of --date-rule, and
// for --out-dir the file the export form proposes (ZOrvalt<yyyymmddhhnnss>.csv)
// in that folder with its JSON summary beside it (the same name, .json),
// unless --summary-json names another.

#include "ExportOptions.h"

#include <QDateTime>

namespace exportcli
{

// Fills options.date and options.outPath (and summaryJson) from the rule
// and the folder, by the clock of `now`; options given directly stay.
void resolveRunTargets(ExportOptions &options, const QDateTime &now);

} // namespace exportcli
