#pragma once
// The command line of lurien-export:
//   lurien-export [--config FILE] --server HOST[:PORT] --user CODE
//       (--password-stdin | --password-file F) --company N
//       (--date YYYY-MM-DD | --date-rule RULE) (--out PATH | --out-dir DIR)
//       [--separator ,|tab|;|pipe|.] [--where TEXT] [--encoding windows-1252|utf-8]
//       [--quiet] [--summary-json FILE] [--require-balance] [--dry-run] [--again]
// The password is read from standard input (its first line) or from a file
// only its owner may read, never from the command line. --config is
// expanded before (ExportConfigFile.h); --date-rule and --out-dir are
// resolved when the run starts (RunTargets.h).

#include "DateRule.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace exportcli
{

struct ExportOptions {
    QString server;
    QString user;
    bool passwordFromStdin = false;
    QString passwordFile; // --password-file: the first line of that file
    qint16 company = 0;
    QDate date;
    DateRule dateRule = DateRule::None; // --date-rule: the date by the day of the run
    QString outPath;
    QString outDir; // --out-dir: the form's time-stamped name in that folder
    QString separator = QStringLiteral(",");
    QString where;
    QByteArray codePage = "windows-1252";
    bool quiet = false;
    QString summaryJson;         // --summary-json: where the run's summary goes as JSON
    bool requireBalance = false; // --require-balance: a posting that does not balance fails
    bool dryRun = false;         // --dry-run: everything but the file
    bool again = false;          // --again: export a date that was exported before
    bool help = false;           // --help: print the usage and do nothing else
    bool version = false;        // --version: print the version and do nothing else
};

// The options of the arguments (program name excluded); RunnerError
// (ExitRefused) with the problem followed by the usage when the line is wrong.
ExportOptions parseExportOptions(const QStringList &arguments);
// The company of --company; RunnerError (ExitRefused) as above when the text
// is no company number.
qint16 companyFor(const QString &text);
QString usageText();

} // namespace exportcli
