#pragma once
// What lurien-export prints at the end of a run: the final message, the
// file, the number of lines written and the error list.

#include "ExportRunner.h"

#include <QString>

namespace exportcli
{

QString summaryText(const ExportOutcome &outcome);

} // namespace exportcli
