#pragma once
// The command line of lurien-export:
//   lurien-export --server HOST[:PORT] --user CODE --password-stdin --company N
//       --date YYYY-MM-DD --out PATH [--separator ,|tab|;|pipe|.] [--where TEXT]
//       [--encoding windows-1252|utf-8] [--quiet] [--summary-json FILE]
//       [--require-balance] [--dry-run]
// The password is read from standard input (its first line), never from the
// command line.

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
    qint16 company = 0;
    QDate date;
    QString outPath;
    QString separator = QStringLiteral(",");
    QString where;
    QByteArray codePage = "windows-1252";
    bool quiet = false;
    QString summaryJson;         // --summary-json: where the run's summary goes as JSON
    bool requireBalance = false; // --require-balance: a posting that does not balance fails
    bool dryRun = false;         // --dry-run: everything but the file
    bool help = false;           // --help: print the usage and do nothing else
    bool version = false;        // --version: print the version and do nothing else
};

// The options of the arguments (program name excluded); RunnerError
// (ExitRefused) with the problem followed by the usage when the line is wrong.
ExportOptions parseExportOptions(const QStringList &arguments);
QString usageText();

} // namespace exportcli
