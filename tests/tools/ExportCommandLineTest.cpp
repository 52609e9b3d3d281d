// The pieces of lurien-export that need no server: its command line, the
// check of the criterion text, the progress line and the summary.
#include "CriterionGuard.h"
#include "ExportOptions.h"
#include "RunnerError.h"
#include "Summary.h"
#include "SummaryJson.h"
#include "TerminalProgress.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace exportcli
{

namespace
{

// A line with every option the parser demands, for tests to add to or cut from. --server and its
// value must stay the first two entries, because a case below removes them with mid(2).
QStringList fullLine(const QString &company = "2", const QString &date = "2024-03-01")
{
    return {"--server", "srv:8300", "--user", "DEMOC", "--password-stdin", "--company",
            company,    "--date",   date,     "--out", "/tmp/x.csv"};
}

TEST(ExportCommandLine, FullLineAndDefaults)
{
    const ExportOptions options = parseExportOptions(fullLine());
    EXPECT_EQ(options.server, "srv:8300");
    EXPECT_EQ(options.user, "DEMOC");
    EXPECT_TRUE(options.passwordFromStdin);
    EXPECT_EQ(options.company, 2);
    EXPECT_EQ(options.date, QDate(2024, 3, 1));
    EXPECT_EQ(options.outPath, "/tmp/x.csv");
    EXPECT_EQ(options.separator, ",");
    EXPECT_EQ(options.codePage, "windows-1252");
    EXPECT_FALSE(options.quiet);
    EXPECT_TRUE(options.summaryJson.isEmpty());
    EXPECT_FALSE(options.requireBalance);
    EXPECT_FALSE(options.dryRun);

    // Options are accepted after the complete line, in an order of their own; the flags take no
    // value, while --summary-json takes the entry that follows it.
    const ExportOptions checked =
        parseExportOptions(fullLine() + QStringList{"--dry-run", "--summary-json", "/tmp/r.json",
                                                    "--require-balance"});
    EXPECT_TRUE(checked.dryRun);
    EXPECT_TRUE(checked.requireBalance);
    EXPECT_EQ(checked.summaryJson, "/tmp/r.json");
}

TEST(ExportCommandLine, SeparatorNamesGiveTheirCharacter)
{
    // "tab" and "pipe" are names for characters awkward to type in a shell, and "TAB" shows that
    // case does not matter; the other entries stand for themselves.
    const QList<std::pair<QString, QString>> cases{{",", ","}, {"tab", "\t"}, {"TAB", "\t"},
                                                   {";", ";"}, {"pipe", "|"}, {"|", "|"},
                                                   {".", "."}};
    for (const auto &[name, character] : cases)
        EXPECT_EQ(parseExportOptions(fullLine() + QStringList{"--separator", name}).separator,
                  character)
            << name.toStdString();
}

TEST(ExportCommandLine, WrongLinesAreRefusedWithTheUsage)
{
    // Each line has one thing wrong, paired with the start of its message. Replacing
    // --password-stdin with --quiet keeps the line well formed, so only the password is missing.
    // 2024-02-30 has the right shape but is no day of the calendar. The lone --out lacks the other
    // options too, yet the value it needs is what must be reported first.
    const QList<std::pair<QStringList, QString>> cases{
        {fullLine().mid(2), "falta --server"},
        {QStringList(fullLine()).replaceInStrings("--password-stdin", "--quiet"),
         "falta --password-stdin"},
        {fullLine() + QStringList{"--company", "3"}, "--company aparece más de una vez"},
        {fullLine("2", "01/03/2024"), "--date"},
        {fullLine("2", "2024-02-30"), "--date"},
        {fullLine("0"), "--company"},
        {fullLine("40000"), "--company"},
        {fullLine("dos"), "--company"},
        {fullLine() + QStringList{"--encoding", "latin1"}, "--encoding"},
        {fullLine() + QStringList{"--separator", "::"}, "--separator"},
        {QStringList{"--out"}, "falta el valor de --out"},
        {fullLine() + QStringList{"--summary-json"}, "falta el valor de --summary-json"},
        {fullLine() + QStringList{"--dry-run", "--dry-run"}, "--dry-run aparece más de una vez"},
        {fullLine() + QStringList{"--password"}, "opción desconocida: --password"},
    };
    for (const auto &[arguments, problem] : cases) {
        try {
            parseExportOptions(arguments);
            // Reached only when the parser threw nothing, which is itself the failure.
            ADD_FAILURE() << "accepted: " << arguments.join(' ').toStdString();
        } catch (const RunnerError &error) {
            EXPECT_EQ(error.status(), ExitRefused);
            EXPECT_TRUE(error.message().startsWith(problem)) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains("Uso:"));
        }
    }
}

TEST(ExportCriterion, ComposedAsAGroupOfItsOwnOrRefused)
{
    // The composed text, or the start of the refusal after "--where no admite ".
    struct Case {
        // An empty refusal marks a criterion that must be accepted, and then composed is compared;
        // otherwise composed is left unset and the exception's text is what counts.
        QString criterion;
        QString composed;
        QString refusal;
    };
    // A leading AND is dropped and put back outside the parentheses. They matter because AND binds
    // tighter than OR: without them "1=0 OR 1=1" would undo the conditions before it and select
    // every row. AND counts only as a whole word, hence ANDINO. Text within quotes is not
    // examined, so '%--%' and 'UPDATED' pass. ") OR (1=1" has as many closings as openings, so
    // counting them is not enough: the depth may never fall below zero.
    const QList<Case> cases{
        {"", "", {}},
        {"   ", "", {}},
        {"AND", "", {}},
        {"AND VAL_TRAN > 1000", " AND (VAL_TRAN > 1000)", {}},
        {"  and  VAL_TRAN > 1000 ", " AND (VAL_TRAN > 1000)", {}},
        {"VAL_TRAN > 1000", " AND (VAL_TRAN > 1000)", {}},
        {"AND(VAL_TRAN > 1)", " AND ((VAL_TRAN > 1))", {}},
        {"ANDINO = 1", " AND (ANDINO = 1)", {}},
        {"AND NAT_TRAN = 'D' OR NIT_TERC IS NULL", " AND (NAT_TRAN = 'D' OR NIT_TERC IS NULL)", {}},
        {"AND 1=0 OR 1=1", " AND (1=0 OR 1=1)", {}},
        {"AND OBS_ERVA LIKE '%UNION TEMPORAL%'", " AND (OBS_ERVA LIKE '%UNION TEMPORAL%')", {}},
        {"AND OBS_ERVA LIKE '%--%'", " AND (OBS_ERVA LIKE '%--%')", {}},
        {"AND COD_CUEN = 'UPDATED'", " AND (COD_CUEN = 'UPDATED')", {}},
        {"AND OBS_ERVA = ') OR (1=1'", " AND (OBS_ERVA = ') OR (1=1')", {}},
        {"OR COD_EMPR=2", {}, "este criterio (empieza con OR)"},
        {"or 1=1", {}, "este criterio (empieza con OR)"},
        {") OR (1=1", {}, "este criterio (tiene un paréntesis de cierre que no abrió)"},
        {"AND 1=1) OR (COD_EMPR=2", {}, "este criterio (tiene un paréntesis de cierre"},
        {"AND (1=1", {}, "este criterio (tiene un paréntesis sin cerrar)"},
        {"AND OBS_ERVA = 'x", {}, "este criterio (tiene comillas sin cerrar)"},
        {"AND 1=1 -- the rest", {}, "este criterio (tiene un comentario"},
        {"AND /* hidden */ 1=1", {}, "este criterio (tiene un comentario"},
        {"AND 1=1; DROP TABLE NM_SAPMC", {}, "este criterio (tiene un punto y coma)"},
        {"AND NIT_TERC IN (select COD_TERC from GN_TERCE)", {}, "\"select\""},
        {"AND 1=1 UNION SELECT * FROM SV_USUAR", {}, "\"UNION\""},
        {"AND VAL_TRAN > 1 ORDER BY COD_CUEN", {}, "\"ORDER\""},
        {"AND delete", {}, "\"delete\""},
    };
    for (const Case &c : cases) {
        try {
            const QString composed = criterionClause(c.criterion);
            // Catches a criterion that should have been refused but was composed; the matching
            // check in the handler catches the opposite.
            EXPECT_TRUE(c.refusal.isEmpty()) << "accepted: " << c.criterion.toStdString();
            EXPECT_EQ(composed, c.composed) << c.criterion.toStdString();
        } catch (const RunnerError &error) {
            EXPECT_EQ(error.status(), ExitRefused);
            EXPECT_FALSE(c.refusal.isEmpty()) << "refused: " << c.criterion.toStdString();
            EXPECT_TRUE(error.message().startsWith("--where no admite " + c.refusal))
                << c.criterion.toStdString() << ": " << error.message().toStdString();
        }
    }
}

TEST(ExportProgressLine, RowsRateAndTimeLeft)
{
    // With 250 of 1000 rows after 1000 ms the rate is 250 rows/s and the 750 left take 3 s, shown
    // as 00:03. After 500 ms neither rate nor time is shown yet, nor while no row is done, which
    // would leave nothing to divide by. In the fifth case 3999000 rows at 1000 rows/s are 3999 s,
    // so hours appear: 1:06:39.
    const QList<std::tuple<int, int, qint64, QString>> cases{
        {0, 1000, 0, "0 de 1000 filas (0%)"},
        {250, 1000, 500, "250 de 1000 filas (25%)"},
        {250, 1000, 1000, "250 de 1000 filas (25%), 250 filas/s, faltan 00:03"},
        {500000, 1000000, 100000, "500000 de 1000000 filas (50%), 5000 filas/s, faltan 01:40"},
        {1000, 4000000, 1000, "1000 de 4000000 filas (0%), 1000 filas/s, faltan 1:06:39"},
        {7, 7, 3500, "7 de 7 filas (100%), 2 filas/s, faltan 00:00"},
        {0, 7, 3500, "0 de 7 filas (0%)"},
    };
    for (const auto &[done, total, elapsed, line] : cases)
        EXPECT_EQ(progressLine(done, total, elapsed), line);
}

TEST(ExportSummary, MessageFileLinesAndErrors)
{
    ExportOutcome outcome;
    outcome.finalMessage = "Proceso terminado con errores";
    outcome.path = "/tmp/x.csv";
    outcome.lines = 2;
    outcome.errors = ErrorList{"'90A1' is not a valid floating point value"};
    // The control totals follow the errors.
    EXPECT_EQ(summaryText(outcome), "Proceso terminado con errores\n"
                                    "Archivo: /tmp/x.csv\n"
                                    "Líneas escritas: 2\n"
                                    "Errores: 1\n"
                                    "  '90A1' is not a valid floating point value\n" +
                                        controlTotalsText(outcome.totals));
    EXPECT_TRUE(controlTotalsText(outcome.totals).startsWith("Totales de control\n"));
    // Stopped, with or without errors: the first line says so.
    outcome.progress = ProgressTally{5, 1, true};
    for (const char *message :
         {"Proceso terminado exitosamente", "Proceso terminado con errores"}) {
        outcome.finalMessage = QString::fromUtf8(message);
        const QString text = summaryText(outcome);
        EXPECT_TRUE(text.startsWith("Proceso detenido por solicitud tras 1 de 5 filas\n"))
            << text.toStdString();
        // The run's own final message must give way to the stopped line, since either one would
        // say that the process had ended.
        EXPECT_FALSE(text.contains("Proceso terminado")) << text.toStdString();
    }
}

// The JSON summary is written with its errors a few at a time; the text is the
// document Qt writes for the same content, byte for byte, whatever the errors hold.
TEST(ExportSummary, JsonWrittenInPiecesIsTheWholeDocument)
{
    ExportOptions options;
    options.user = "DEMOC";
    options.company = 2;
    options.date = QDate(2024, 3, 1);
    // Characters that JSON must escape (quotes, backslash, line break, tab, control), others that
    // take several bytes in UTF-8, and an empty text.
    const QStringList hostile = {"Fila 1: '90A1' no es un número", "comillas \" y barra \\",
                                 "salto\nde línea\t y \u0001 control", "中文 😀", ""};
    // No errors gives the empty array, one has no comma, five use each text once, and 20000 make
    // the list long enough to be written in many pieces.
    for (const int count : {0, 1, 5, 20000}) {
        ExportOutcome outcome;
        outcome.finalMessage = "Proceso terminado con errores";
        QStringList errors;
        // The index at the end makes every message different, so one lost, doubled or out of place
        // shows: error 7 is the text at position 2 followed by "7".
        for (int i = 0; i < count; ++i)
            errors << hostile.at(i % hostile.size()) + QString::number(i);
        for (const QString &error : errors)
            outcome.errors.append(error);
        const QByteArray json = summaryJson(options, outcome, ExitWithErrors);
        QJsonParseError problem;
        const QJsonDocument parsed = QJsonDocument::fromJson(json, &problem);
        ASSERT_EQ(problem.error, QJsonParseError::NoError)
            << count << ": " << problem.errorString().toStdString();
        EXPECT_EQ(parsed.object().value("errors").toArray(), QJsonArray::fromStringList(errors))
            << count;
        EXPECT_EQ(parsed.object().value("user").toString(), "DEMOC");
        // The parsed document is written again by Qt and must give the same bytes. QJsonObject
        // keeps its keys sorted, so this holds summaryJson to sorted keys as well as to Qt's
        // indentation and escapes; a key added to the summary out of that order fails here.
        EXPECT_EQ(json, parsed.toJson(QJsonDocument::Indented)) << count;
    }
}

} // namespace

} // namespace exportcli
