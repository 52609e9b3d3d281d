// lurien-export as a scheduler runs it: a process against the real server,
// its file, its summary and its exit status.
#include "ExportFixture.h"

#include "TestDatabases.h"

#include "suitedb/DemoData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace exporttest
{

namespace
{

// The export line of the fixture's rows: unit U01, cost centre CC100,
// account 510506, then the amounts, the remark, the tax identifier and the
// third party's name (first name, blank, last name: only the blank when
// the row has none) as the export layout fits them.
QString expectedLine(const QString &debit, const QString &credit, const QString &remark,
                     const QString &nit, const QString &name)
{
    // The first twelve columns are fixed or come straight from the arguments, so the remark is
    // column 11 counted from zero. The last field takes the name with its comma and is then padded
    // or cut to 16 characters: "ANA PÉREZ" gives ten characters and six blanks, while a name of 16
    // characters loses the comma. The remark is cut at 40 in the same way and the tax identifier
    // at 9. The amounts are not padded.
    return QStringLiteral("      ,1850,CO,U01,0CC100,  510506,00000000,SPLT1003,0000,") + debit +
           u',' + credit + u',' + remark.leftJustified(40, u' ', true) +
           QStringLiteral(",Individual,") + nit.leftJustified(9, u' ', true) +
           QStringLiteral(",        ,") + (name + u',').leftJustified(16, u' ', true);
}

// Adds nothing to the shared fixture but a suite name, which the instantiation further down needs
// to run every TEST_P here once per database engine.
class ExportProgramTest : public ExportTest
{
};

// A failing row costs its own line only: the row after it is still written, and the run ends with
// status 1, which is kept apart from the 2 of a refused run.
TEST_P(ExportProgramTest, RowWithNonNumericThirdPartyIsLoggedAndSkipped)
{
    const QString out = outPath();
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), mixedRowsDate, out)));

    EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
    EXPECT_EQ(fileLines(out),
              (QStringList{expectedLine("1500", "0", "fila uno Nómina", "9001", "ANA PÉREZ"),
                           expectedLine("0", "300", "fila tres", "", " ")}));
    // Empty parts are skipped so that the fixed positions read below do not depend on blank lines
    // in the summary. The size is asserted first because at() must not be called past the end.
    const QStringList summary = result.standardOutput.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(summary.size(), 5) << result.standardOutput.toStdString();
    EXPECT_EQ(summary.at(0), "Proceso terminado con errores");
    EXPECT_EQ(summary.at(1), "Archivo: " + out);
    EXPECT_EQ(summary.at(2), "Líneas escritas: 2");
    EXPECT_EQ(summary.at(3), "Errores: 1");
    EXPECT_TRUE(summary.at(4).contains("'90A1'")) << summary.at(4).toStdString();
    // Standard output is no terminal here: no progress line.
    EXPECT_FALSE(result.standardOutput.contains(u'\r'));
}

TEST_P(ExportProgramTest, NamesAreThoseOfTheSessionsCompany)
{
    // Both companies have a row on this date, so a name looked up by code without the company
    // would show the same person twice. Both runs write to the same path, the second over the
    // first, and each must leave exactly one line.
    const QList<std::pair<qint16, QString>> cases{{1, "ANA PÉREZ"}, {2, "LUIS GÓMEZ"}};
    for (const auto &[company, name] : cases) {
        exportcli::ExportOptions options = demoOptions(server(), sameCodeDate, outPath());
        options.company = company;
        const ProgramResult result = runProgram(programArguments(options));
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        const QStringList lines = fileLines(options.outPath);
        ASSERT_EQ(lines.size(), 1) << "company " << company;
        EXPECT_TRUE(lines.first().endsWith((name + u',').leftJustified(16, u' ')))
            << lines.first().toStdString();
    }
}

TEST_P(ExportProgramTest, ExistingFileIsOverwritten)
{
    const QString out = outPath();
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Ten lines of 302 bytes make 3020 bytes, far more than the three lines of about 150
    // characters that replace them. If the old file were written over without being cut, its tail
    // would show as extra lines and as a run of X.
    for (int i = 0; i < 10; ++i)
        old.write(QByteArray(300, 'X') + "\r\n");
    old.close();

    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), cleanRowsDate, out)));

    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QStringList lines = fileLines(out);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(fileBytes(out).contains("XXX"));
    EXPECT_TRUE(result.standardOutput.startsWith("Proceso terminado exitosamente\n"));
}

TEST_P(ExportProgramTest, FileThatCannotBeCreatedIsOneError)
{
    // The folder is not there and the program is not expected to make it. The run counts this as
    // one error for the whole file, not one for each of the three rows, and ends with status 1
    // because the request itself was accepted.
    const QString out = outPath("missing/folder/export.csv");
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), cleanRowsDate, out)));

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(result.standardOutput.contains("Proceso terminado con errores\n"));
    EXPECT_TRUE(result.standardOutput.contains("Líneas escritas: 0\n"));
    EXPECT_TRUE(result.standardOutput.contains("Errores: 1\n"))
        << result.standardOutput.toStdString();
}

TEST_P(ExportProgramTest, EncodingAndSeparatorOfTheFile)
{
    struct Case {
        // Appended after the arguments of the demo options; empty means the program's own
        // defaults, a comma and a one-byte code page.
        QStringList extra;
        QByteArray remark;  // "Nómina" as the code page writes it
        QByteArray opening; // the start of the first line
    };
    // The byte escapes can be followed directly by "mina" because a hexadecimal escape runs on as
    // long as hexadecimal digits follow, and "m" is none. The encoding name is given in both lower
    // and upper case, and the last case combines both options.
    const QList<Case> cases{
        {{}, "N\xF3mina", "      ,1850,CO,"},
        {{"--encoding", "utf-8"}, "N\xC3\xB3mina", "      ,1850,CO,"},
        {{"--separator", "tab"}, "N\xF3mina", "      \t1850\tCO\t"},
        {{"--separator", "pipe", "--encoding", "UTF-8"}, "N\xC3\xB3mina", "      |1850|CO|"},
    };
    for (const Case &c : cases) {
        const QString out = outPath();
        const ProgramResult result =
            runProgram(programArguments(demoOptions(server(), mixedRowsDate, out)) + c.extra);
        // Status 1 is the expected end here: this date includes the row with the non-numeric third
        // party, whatever the encoding or separator.
        ASSERT_EQ(result.exitCode, 1) << result.standardError.toStdString();
        const QByteArray bytes = fileBytes(out);
        EXPECT_TRUE(bytes.startsWith(c.opening)) << c.extra.join(' ').toStdString();
        EXPECT_TRUE(bytes.contains("fila uno " + c.remark)) << c.extra.join(' ').toStdString();
    }
}

TEST_P(ExportProgramTest, WhereNarrowsTheRowsAfterTheCompanyClause)
{
    // The same date gives three lines without a criterion; this one leaves out the first, "limpia
    // uno", and keeps the order of the other two.
    exportcli::ExportOptions options = demoOptions(server(), cleanRowsDate, outPath());
    options.where = QStringLiteral("AND VAL_TRAN > 1");
    const ProgramResult result = runProgram(programArguments(options));

    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QStringList lines = fileLines(options.outPath);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).contains("limpia dos"));
    EXPECT_TRUE(lines.at(1).contains("limpia tres"));
}

TEST_P(ExportProgramTest, WhereCannotReachAnotherCompanyOrDate)
{
    // Company 2 has a row of the same date, and company 1 rows of other dates:
    // an OR inside the criterion's parentheses reaches none of them, an OR
    // outside them is refused before anything is read.
    struct Case {
        QString where;
        int exitCode;
        QStringList remarks; // of the lines written
    };
    // AND binds tighter than OR, so without the parentheses the first case would read as (company
    // and date and 'D') or company 2, and the second would match the whole table. The third is
    // false for the row of company 1, so nothing is left to write and the status is 1, as for a
    // date without rows. The last three would begin with an OR at the outer level or close the
    // parentheses early, and end with status 2.
    const QList<Case> cases{
        {"AND NAT_TRAN = 'D' OR COD_EMPR = 2", 0, {"empresa uno"}},
        {"AND 1=0 OR 1=1", 0, {"empresa uno"}},
        {"AND OBS_ERVA LIKE '%dos%' OR FEC_PROC <> FEC_PROC OR 1=0", 1, {}},
        {"OR COD_EMPR=2", 2, {}},
        {"OR 1=1", 2, {}},
        {") OR (1=1", 2, {}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        // A file for each case, so that the lines left by one case cannot be taken for the output
        // of a later one that writes nothing.
        exportcli::ExportOptions options =
            demoOptions(server(), sameCodeDate, outPath(QStringLiteral("where_%1.csv").arg(i)));
        options.where = c.where;
        const ProgramResult result = runProgram(programArguments(options));
        EXPECT_EQ(result.exitCode, c.exitCode)
            << c.where.toStdString() << ": " << result.standardError.toStdString();
        if (c.exitCode == 2) {
            EXPECT_TRUE(result.standardError.contains("--where no admite este criterio"))
                << result.standardError.toStdString();
        }
        // Stays empty when there is no file, which is what the refused cases and the one without
        // rows expect. Otherwise column 11 is the remark, trimmed of the blanks that fill it to
        // 40.
        QStringList remarks;
        if (QFile::exists(options.outPath)) {
            for (const QString &line : fileLines(options.outPath))
                remarks << line.section(u',', 11, 11).trimmed();
        }
        EXPECT_EQ(remarks, c.remarks) << c.where.toStdString();
    }
}

TEST_P(ExportProgramTest, SuitePathMapsBelowTheSuiteRoot)
{
    // The folder has to be made beforehand, since a missing one would end as an error of the file.
    // The suite path's drive and first folder give way to the root, and the rest keeps its names
    // with the backslashes turned: c:\lurien\dozu\nm\wrk becomes root/dozu/nm/wrk.
    const QString root = outPath("root");
    ASSERT_TRUE(QDir().mkpath(root + "/dozu/nm/wrk"));
    exportcli::ExportOptions options = demoOptions(
        server(), cleanRowsDate, QStringLiteral("c:\\lurien\\dozu\\nm\\wrk\\ZOrvalt.csv"));
    const ProgramResult result =
        runProgram(programArguments(options), testserver::demoPassword, {{"LURIEN_ROOT", root}});

    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QString written = root + "/dozu/nm/wrk/ZOrvalt.csv";
    EXPECT_EQ(fileLines(written).size(), 3);
    EXPECT_TRUE(result.standardOutput.contains("Archivo: " + written + "\n"))
        << result.standardOutput.toStdString();
}

TEST_P(ExportProgramTest, ThirdPartiesAreFetchedOncePerRun)
{
    // Three rows name two third parties (9001 twice): one request brings
    // both names, besides the two of the movement rows (their count and
    // place, then the rows, too few for packets).
    static const QRegularExpression fetch(QStringLiteral("operation=\"fetch "));
    // The log also holds what the server answered earlier, so only the difference across the run
    // counts. A fetch for each row would give 2 + 3 = 5 and one for each distinct third party 2 +
    // 2 = 4, against the 3 expected.
    const qsizetype before = QString::fromUtf8(server().log()).count(fetch);
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), cleanRowsDate, outPath())));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(QString::fromUtf8(server().log()).count(fetch) - before, 3);
}

TEST_P(ExportProgramTest, RefusalsEndWithStatusTwoAndNoFile)
{
    struct Case {
        const char *what;
        QString user;
        qint16 company;
        QString password;
        QString where;
        QString message;
    };
    const QString password = testserver::demoPassword;
    // The cases fail at different stages: the login, the right to run the program, the access to
    // the company, the check of the criterion's text and, last, the database itself. The final
    // criterion is well formed and passes the text check, so its message is another one.
    const QList<Case> cases{
        {"wrong password", "DEMOC", 1, "otra", {}, "Usuario o contraseña inválidos"},
        {"type A cannot execute",
         "DEMOA",
         1,
         password,
         {},
         "El Usuario No Tiene Permiso Para Acceder Al Programa"},
        {"no execution right",
         userWithoutRight,
         1,
         password,
         {},
         "El Usuario No Tiene Permiso Para Acceder Al Programa"},
        {"company of another user",
         "DEMOD",
         2,
         password,
         {},
         "Usuario No tiene permiso de acceso a ésta empresa!!!"},
        {"statement in the criterion", "DEMOC", 1, password, "AND 1=1; DELETE FROM NM_SAPMC",
         "--where no admite"},
        {"criterion the database refuses", "DEMOC", 1, password, "AND NO_SUCH_COLUMN = 1",
         "Criterio de Busqueda :"},
    };
    for (const Case &c : cases) {
        exportcli::ExportOptions options = demoOptions(server(), cleanRowsDate, outPath());
        options.user = c.user;
        options.company = c.company;
        options.where = c.where;
        const ProgramResult result = runProgram(programArguments(options), c.password);
        EXPECT_EQ(result.exitCode, 2) << c.what;
        EXPECT_TRUE(result.standardError.contains(c.message))
            << c.what << ": " << result.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(options.outPath)) << c.what;
    }
}

TEST_P(ExportProgramTest, DateWithoutRowsWritesNoFile)
{
    // No rows is status 1 with the reason on standard error, and no empty file is left in place of
    // the export.
    const QString out = outPath();
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), emptyDate, out)));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.contains("No hay registros para procesar"));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_P(ExportProgramTest, TheMovementIsOneStreamedFetchBesideItsCount)
{
    // The demo's movement of this month: fifty rows of company 1, some of
    // them failing.
    const QDate date = suitedb::demoProcessDates(QDate::currentDate()).first();
    static const QRegularExpression fetch(QStringLiteral("operation=\"fetch "));
    const QString out = outPath();
    const qsizetype before = QString::fromUtf8(server().log()).count(fetch);
    const ProgramResult result = runProgram(programArguments(demoOptions(server(), date, out)));
    EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardOutput.contains("Errores: ")) << result.standardOutput.toStdString();
    EXPECT_GT(fileBytes(out).count("\r\n"), 40);
    // The count of the rows, the movement and the company's third parties.
    EXPECT_EQ(QString::fromUtf8(server().log()).count(fetch) - before, 3);
}

// The most bytes one fetch of the movement sent, as the server's log says.
qint64 largestMovementFetch(const QString &log)
{
    // Only answers with status 200 count, and the dataset name is matched without regard to case.
    static const QRegularExpression fetched(
        QStringLiteral("operation=\"fetch DtsOrvalt\" status=200 \\S+ bytes=(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Remains -1 when no fetch matches, so a caller that asks for a minimum size fails instead of
    // passing on an empty log.
    qint64 bytes = -1;
    // The loop has no step of its own because next() already moves the iterator on.
    for (auto match = fetched.globalMatch(log); match.hasNext();)
        bytes = std::max(bytes, match.next().captured(1).toLongLong());
    return bytes;
}

TEST_P(ExportProgramTest, RowsOverManyPacketsGiveTheFileAndErrorsInRowOrder)
{
    // The rows are formatted ahead on other threads and their names fetched
    // packet by packet. With the packets joined as they come, or each taken
    // as the server sent it while the reading waits on the file, the lines,
    // the errors in their order and the totals are those of the rows.
    const QList<QHash<QString, QString>> settings{
        {}, {{"LURIEN_EXPORT_AHEAD_KIB", "1"}}, {{"LURIEN_EXPORT_AHEAD_KIB", "64"}}};
    // The first entry comes from the run with default settings and is the reference for the other
    // two.
    QList<QByteArray> files;
    QStringList summaries;
    for (qsizetype i = 0; i < settings.size(); ++i) {
        const QString out = outPath(QStringLiteral("packets_%1.csv").arg(i));
        // The offset is in bytes and the log is cut before it is decoded, so it holds even with
        // characters of several bytes. What is cut off belongs to earlier runs, whose large
        // fetches would otherwise satisfy the size check below.
        const qsizetype logged = server().log().size();
        const ProgramResult result =
            runProgram(programArguments(demoOptions(server(), manyPacketsDate, out)),
                       testserver::demoPassword, settings.at(i));
        EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
        // The server sends a first packet of 32 KiB, then packets of 1 MiB.
        EXPECT_GT(largestMovementFetch(QString::fromUtf8(server().log().mid(logged))), qint64(2)
                                                                                           << 20)
            << "too few packets";
        files << fileBytes(out);
        // The summary names the output file, which differs in each run; with the path left in, the
        // comparison at the end could never hold.
        summaries << QString(result.standardOutput).remove(out);
    }
    const QStringList lines = QString::fromLatin1(files.first()).split(u'\n', Qt::SkipEmptyParts);
    // Every seventh row has a bad tax identifier and writes no line: 700 rows would give 600
    // lines.
    ASSERT_EQ(lines.size(), manyPacketsRows - manyPacketsRows / 7);
    int row = 0;
    for (const QString &line : lines) {
        if (++row % 7 == 0)
            ++row;
        ASSERT_TRUE(line.contains(QStringLiteral(",paquete %1 x").arg(row)))
            << row << ": " << line.toStdString();
        // The codes go round in forties, and only odd ones have a name: row 2 has 100003 and must
        // show "T100003 APELLIDO", row 1 has 100002 and must not. Comparing the two conditions
        // checks both directions, so a name put on the wrong row is caught as well.
        const int code = 100001 + row % 40;
        EXPECT_EQ(line.contains(QStringLiteral("T%1 APELLIDO").arg(code)), code % 2 == 1)
            << row << ": " << line.toStdString();
    }
    const int failed = manyPacketsRows / 7;
    EXPECT_TRUE(summaries.first().contains(
        QStringLiteral(
            "Errores: %1\n  'NIT-7A' no es un valor de punto flotante válido\n  'NIT-14A'")
            .arg(failed)))
        << summaries.first().left(2000).toStdString();
    // The number of the last failing row, the largest multiple of 7 within the rows. Finding it
    // shows that the list of errors is not cut short.
    EXPECT_TRUE(summaries.first().contains(QStringLiteral("'NIT-%1A'").arg(failed * 7)));
    for (qsizetype i = 1; i < settings.size(); ++i) {
        // Compared inside EXPECT_TRUE, so that a difference does not print two files of this size.
        EXPECT_TRUE(files.at(i) == files.first()) << "setting " << i;
        EXPECT_EQ(summaries.at(i), summaries.first()) << "setting " << i;
    }
}

TEST_P(ExportProgramTest, ProgressOnATerminalUnlessQuiet)
{
    // script(1) gives the program a terminal as its standard output.
    for (const bool quiet : {false, true}) {
        const QString out = outPath(quiet ? "quiet.csv" : "terminal.csv");
        QStringList arguments = programArguments(demoOptions(server(), cleanRowsDate, out));
        if (quiet)
            arguments << "--quiet";
        // The password reaches the program through its standard input, which the shell command
        // below redirects from this file, while standard output stays on the terminal.
        QFile password(outPath("password"));
        ASSERT_TRUE(password.open(QIODevice::WriteOnly));
        password.write(testserver::demoPassword.toUtf8() + "\n");
        // Closing writes out the buffer; the program must find the whole password when it starts.
        password.close();
        QProcess terminal;
        // Each argument ends up in single quotes: a and b give 'program' 'a' 'b' < 'password
        // file'. This holds only as long as no argument contains a single quote itself. The copy
        // of the session that script keeps goes to /dev/null.
        terminal.start("script",
                       {"-qec",
                        QStringLiteral("'%1' '%2' < '%3'")
                            .arg(QStringLiteral(LURIEN_EXPORT_EXE),
                                 arguments.join(QStringLiteral("' '")), password.fileName()),
                        "/dev/null"});
        ASSERT_TRUE(terminal.waitForFinished(60000));
        const QString shown = QString::fromLocal8Bit(terminal.readAllStandardOutput());
        EXPECT_TRUE(shown.contains("Proceso terminado exitosamente")) << shown.toStdString();
        // The carriage return is part of the text looked for, as the progress line is redrawn in
        // place. With --quiet both this and the waiting message must be missing, but the final
        // message above is shown either way.
        EXPECT_EQ(shown.contains("\r3 de 3 filas (100%)"), !quiet) << shown.toStdString();
        EXPECT_EQ(shown.contains("Procesando, por favor espere"), !quiet);
        EXPECT_EQ(fileLines(out).size(), 3);
    }
}

TEST_P(ExportProgramTest, NamesOfManyThirdPartiesFetchedTogether)
{
    const QString out = outPath();
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), manyThirdPartiesDate, out)));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QStringList lines = fileLines(out);
    ASSERT_EQ(lines.size(), manyThirdParties);
    // Lines are expected in the order of the codes, from 100001 on. For odd codes the name, as in
    // "T100001 APELLIDO", fills all 16 characters, so the comma after it is cut off and the line
    // ends with the name; even codes give a blank, the comma and 14 blanks.
    for (int i = 1; i <= manyThirdParties; ++i) {
        const int code = 100000 + i;
        const QString name =
            code % 2 == 1 ? QStringLiteral("T%1 APELLIDO").arg(code) : QStringLiteral(" ");
        ASSERT_TRUE(lines.at(i - 1).endsWith(u',' + QString::number(code).leftJustified(9) +
                                             QStringLiteral(",        ,") +
                                             (name + u',').leftJustified(16, u' ', true)))
            << lines.at(i - 1).toStdString();
    }
}

// One row is one line with its columns: text that would break the line or
// add a column is written as blanks, what the code page lacks as "?", and
// every change is listed by row, field and character.
TEST_P(ExportProgramTest, TextThatWouldBreakTheLineIsBlankedAndListed)
{
    const QString out = outPath();
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), controlCharacterDate, out)));

    // Adjusted text is reported but is not an error, so the status stays 0.
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString()
                                  << result.standardError.toStdString();
    const QByteArray bytes = fileBytes(out);
    EXPECT_EQ(bytes.count('\n'), 4) << "one line per row, as wc -l counts them";
    EXPECT_EQ(bytes.count('\r'), 4);
    const QStringList lines = fileLines(out);
    ASSERT_EQ(lines.size(), 4);
    for (const QString &line : lines) {
        // The layout has 16 separators, the last one after the name, so a comma kept from a remark
        // would make 17.
        EXPECT_EQ(line.count(u','), 16) << line.toStdString();
        // The second row needs no change and serves as the measure: the replaced characters must
        // not shift the columns after the remark.
        EXPECT_EQ(line.size(), lines.at(1).size()) << line.toStdString();
    }
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral(",con   control")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral(",sin control")));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral(",Linea uno linea dos  con coma ")));
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral(",? y emoji ? y fin ")));

    // Split into whole lines, so each entry below has to match a complete line of the summary and
    // not just a part. The total counts rows, not changes: row 4 alone has three changes listed
    // and adds one.
    const QStringList summary = result.standardOutput.split(u'\n');
    EXPECT_TRUE(summary.contains("Filas con texto ajustado: 3"))
        << result.standardOutput.toStdString();
    for (const char *change : {
             "  Fila 1, OBS_ERVA: carácter de control U+0001 por un blanco",
             "  Fila 3, OBS_ERVA: salto de línea U+000A por un blanco",
             "  Fila 3, OBS_ERVA: separador \",\" por un blanco",
             "  Fila 4, OBS_ERVA: separador de línea U+2028 por un blanco",
             "  Fila 4, OBS_ERVA: \"Ж\" (U+0416) por \"?\" (no cabe en la página de códigos)",
             "  Fila 4, OBS_ERVA: \"\U0001F600\" (U+1F600) por \"?\" (no cabe en la página de "
             "códigos)",
         })
        EXPECT_TRUE(summary.contains(QString::fromUtf8(change)))
            << change << "\n"
            << result.standardOutput.toStdString();
}

// Both engines have to give the same files, messages and statuses, as no expectation above depends
// on the parameter.
INSTANTIATE_TEST_SUITE_P(Engines, ExportProgramTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

TEST(ExportProgramUsage, BadCommandLinesAndUnreachableServerEndWithStatusTwo)
{
    // The first three fail on the options alone: one is missing, one is a day that does not exist,
    // one is a separator that is not admitted. Their messages name the option and not the server,
    // although nothing is expected to answer at that address. The last command line is valid and
    // fails only on connecting, so its message names the host.
    const QList<std::pair<QStringList, QString>> cases{
        {{"--user", "DEMOC"}, "falta --server"},
        {{"--server", "127.0.0.1:1", "--user", "DEMOC", "--password-stdin", "--company", "1",
          "--date", "2001-02-30", "--out", "/tmp/x.csv"},
         "--date"},
        {{"--server", "127.0.0.1:1", "--user", "DEMOC", "--password-stdin", "--company", "1",
          "--date", "2001-02-01", "--out", "/tmp/x.csv", "--separator", "x"},
         "--separator"},
        {{"--server", "127.0.0.1:1", "--user", "DEMOC", "--password-stdin", "--company", "1",
          "--date", "2001-02-01", "--out", "/tmp/lurien-export-unreachable.csv"},
         "127.0.0.1"},
    };
    for (const auto &[arguments, message] : cases) {
        const ProgramResult result = runProgram(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.standardError.contains(message))
            << arguments.join(' ').toStdString() << ": " << result.standardError.toStdString();
    }
    // Only the last case gets as far as the connection, and even then the output file must not
    // have been created.
    EXPECT_FALSE(QFile::exists("/tmp/lurien-export-unreachable.csv"));
}

} // namespace

} // namespace exporttest
