/*
 * Settles a run's date and output paths from one clock value, so that they agree with each other.
 */
#include "RunTargets.h"

#include "export/DOrvaltRuta.h"

#include "rtl/DateTime.h"

#include <QDir>

namespace exportcli
{

void resolveRunTargets(ExportOptions &options, const QDateTime &now)
{
    // Comes before the early return because a date rule also applies without an output folder.
    if (options.dateRule != DateRule::None)
        options.date = dateByRule(options.dateRule, now.date());
    if (options.outDir.isEmpty())
        return;
    const QString name = NombreArchivoPropuesto(rtl::DateTime::fromQDateTime(now));
    const QDir folder(options.outDir);
    options.outPath = folder.filePath(name);
    // Replaces the four characters of ".csv" with ".json".
    if (options.summaryJson.isEmpty())
        options.summaryJson = folder.filePath(name.chopped(4) + QStringLiteral(".json"));
}

} // namespace exportcli
