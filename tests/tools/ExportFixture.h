#pragma once
// The export tests' server: one lurien-appserver per engine on its own demo
// database, plus movement rows and third parties of dates the demo does not
// use, each date holding the rows of one case.

#include "ExportOptions.h"
#include "ServerProcess.h"
#include "TextFileLines.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace exporttest
{

// Company 1: the second row's NIT_TERC is no number, the third row's is null.
inline const QDate mixedRowsDate(2001, 2, 1);
// Company 1 and company 2 rows with the same third-party code 9001, which
// names a different person in each company.
inline const QDate sameCodeDate(2001, 3, 1);
// Company 1: three rows without problems.
inline const QDate cleanRowsDate(2001, 4, 1);
// No rows at all.
inline const QDate emptyDate(2001, 5, 1);
// Company 1: 450 rows naming third parties 100001 to 100450, of which only
// the odd ones exist ("T<code>", "APELLIDO").
inline const QDate manyThirdPartiesDate(2001, 6, 1);
inline constexpr int manyThirdParties = 450;

// Company 1: rows 1 to longRunRows without third party, remark "larga <n>",
// enough for a run to be caught halfway and for a small disk to fill up.
inline const QDate longRunDate(2001, 7, 1);
inline constexpr int longRunRows = 20000;
// Company 1: a remark holding a control character (U+0001), a plain row, a
// remark with a line feed and a comma, and one with characters windows-1252
// lacks (U+0416, U+1F600) and a line separator (U+2028).
inline const QDate controlCharacterDate(2001, 8, 1);

// Company 1: debits 0.1 and 0.2 and a credit of 0.3 (which balance in
// decimal, not in binary floating point), then a row of nature "X" of 5.
inline const QDate balancedDate(2001, 9, 1);

// Company 1: rows meant to cover every column of the line and its edges
// (separators and control characters in the remark, remarks and codes
// longer than their width, a third party missing, a null and a non-numeric
// identifier, negative, large and fractional amounts, every nature).
inline const QDate everyColumnDate(2001, 10, 1);

// Company 1: scatteredRows rows, remark "dispersa <n>": every seventh row's
// identifier is no number (a row error), every fifth has none, the others
// name third parties 100001 to 100040 (only the odd ones exist).
inline const QDate scatteredErrorsDate(2001, 11, 1);
inline constexpr int scatteredRows = 240;

// Company 1: manyPacketsRows rows, remark "paquete <n>" and a long tail, so
// that the stream brings them in several packets: every seventh row's
// identifier is no number (a row error), the others name third parties
// 100001 to 100040 (only the odd ones exist).
inline const QDate manyPacketsDate(2001, 12, 1);
inline constexpr int manyPacketsRows = 12000;

// A user of type C without the execution right, created on both servers.
inline const QString userWithoutRight = QStringLiteral("SINEJEC");

testserver::ServerProcess &exportServer(suitedb::Dialect dialect);

// Options for DEMOC on company 1 of the server, writing to `out`, with
// --again: a date exported before is exported again.
exportcli::ExportOptions demoOptions(testserver::ServerProcess &server, const QDate &date,
                                     const QString &out);

struct ProgramResult {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// Starts lurien-export with `arguments`, the password on standard input, the
// given variables added to its environment and those named in `unset`
// removed from it.
std::unique_ptr<QProcess> startProgram(const QStringList &arguments,
                                       const QString &password = testserver::demoPassword,
                                       const QHash<QString, QString> &environment = {},
                                       const QStringList &unset = {});
// The same, waiting for its end.
ProgramResult runProgram(const QStringList &arguments,
                         const QString &password = testserver::demoPassword,
                         const QHash<QString, QString> &environment = {},
                         const QStringList &unset = {});
ProgramResult resultOf(QProcess &process);
// The hidden file a run writes beside its target until it ends.
QString hiddenFileOf(const QString &target);
// The arguments of `options` for the program.
QStringList programArguments(const exportcli::ExportOptions &options);

// The lines of a file (its line ends removed) in the code page.
using testsupport::fileLines;
QByteArray fileBytes(const QString &path);
// Writes `bytes` as the whole file; false when it cannot.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

class ExportTest : public ::testing::TestWithParam<suitedb::Dialect>
{
protected:
    testserver::ServerProcess &server() { return exportServer(GetParam()); }
    // A fresh path in this test's own folder.
    QString outPath(const QString &name = QStringLiteral("export.csv"));
};

} // namespace exporttest
