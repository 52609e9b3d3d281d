// The scheduled export: its settings file, password file, date rule and
// output folder; the unit files as systemd reads them, and the service's
// own command line run against the real server.
#include "ExportFixture.h"

#include "DateRule.h"
#include "ExportConfigFile.h"
#include "PasswordInput.h"
#include "RunTargets.h"
#include "RunnerError.h"

#include "TestDatabases.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace exporttest
{

namespace
{

// The source tree's packaging folder, from the expected files' folder
// (tests/tools/expected).
const QString packagingDir =
    QDir::cleanPath(QStringLiteral(LURIEN_EXPORT_EXPECTED_DIR "/../../../packaging"));

// The ASSERT macros return from this function only, and for that it has to return void. A failure
// here is recorded and the calling test goes on.
void writeFile(const QString &path, const QByteArray &text, QFile::Permissions permissions)
{
    // Truncate matters for the tests that write one path several times: a shorter text must not
    // keep the tail of a longer one.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // Set after the file is closed, so the process's umask, which applies when a file is created,
    // has no say in the final mode.
    ASSERT_TRUE(file.setPermissions(permissions));
}

// Mode 0600. Tests add single bits to it to get the modes that must be refused.
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

TEST(ScheduledExport, DateRulesGiveTheFirstDayOfTheMonthOrOfTheOneBefore)
{
    // The cases sit on the edges: the last and the first day of a month, January going back into
    // the year before, and 31 March, a day that February lacks. The capitals show that the case of
    // a rule's name does not matter.
    const struct {
        const char *rule;
        QDate today;
        QDate date;
    } cases[] = {
        {"first-of-month", QDate(2027, 1, 31), QDate(2027, 1, 1)},
        {"first-of-month", QDate(2027, 3, 1), QDate(2027, 3, 1)},
        {"first-of-previous-month", QDate(2027, 1, 5), QDate(2026, 12, 1)},
        {"FIRST-OF-PREVIOUS-MONTH", QDate(2024, 3, 31), QDate(2024, 2, 1)},
    };
    // The day is passed in and not read from the clock, so the results hold whenever the test
    // runs.
    for (const auto &c : cases)
        EXPECT_EQ(exportcli::dateByRule(exportcli::dateRuleFor(c.rule), c.today), c.date)
            << c.rule << " " << c.today.toString(Qt::ISODate).toStdString();
    // An unknown name must throw. Read as "no rule", a typing error in the settings would pass
    // unnoticed.
    EXPECT_THROW(exportcli::dateRuleFor("last-of-month"), exportcli::RunnerError);
}

TEST(ScheduledExport, TheSettingsFileGivesTheOptionsAndTheCommandLineOverridesThem)
{
    QTemporaryDir folder;
    const QString config = folder.filePath("export-mensual.conf");
    // The user under [otra] must not be taken. The values also hold characters that settings
    // readers like to treat specially: the comma in the server list, the lone semicolon as
    // separator and the spaces and > of the condition have to arrive whole.
    writeFile(config,
              "# comment\n[otra]\nuser = NADIE\n[export]\nserver = a:1,b:2\nuser = OPER1\n"
              "company = 3\ndate-rule = first-of-previous-month\nout-dir = /srv/salida\n"
              "password-file = /etc/lurien/export-mensual.password\nseparator = ;\n"
              "where = AND VAL_TRAN > 1000\nrequire-balance = true\ndry-run = false\n",
              ownerOnly);

    // The file is merged in first, and the result is what parseExportOptions reads, so both calls
    // are needed in this order.
    const exportcli::ExportOptions fromFile =
        exportcli::parseExportOptions(exportcli::withConfigFile({"--config", config}));
    EXPECT_EQ(fromFile.server, "a:1,b:2");
    EXPECT_EQ(fromFile.user, "OPER1");
    EXPECT_EQ(fromFile.company, 3);
    EXPECT_EQ(fromFile.dateRule, exportcli::DateRule::FirstOfPreviousMonth);
    EXPECT_EQ(fromFile.outDir, "/srv/salida");
    EXPECT_EQ(fromFile.passwordFile, "/etc/lurien/export-mensual.password");
    EXPECT_EQ(fromFile.separator, ";");
    EXPECT_EQ(fromFile.where, "AND VAL_TRAN > 1000");
    EXPECT_TRUE(fromFile.requireBalance);
    // A switch written as false has to stay off; its mere presence in the file must not turn it
    // on.
    EXPECT_FALSE(fromFile.dryRun);

    // The command line's options win, also when they say it another way.
    const exportcli::ExportOptions overridden = exportcli::parseExportOptions(
        exportcli::withConfigFile({"--user", "OPER2", "--config", config, "--date", "2001-04-01",
                                   "--out", "/tmp/x.csv", "--password-stdin"}));
    // Each typed option also clears its counterpart from the file: --date removes the date rule,
    // --out the folder and --password-stdin the password file. Otherwise the run would hold two
    // answers to the same question.
    EXPECT_EQ(overridden.user, "OPER2");
    EXPECT_EQ(overridden.date, QDate(2001, 4, 1));
    EXPECT_EQ(overridden.dateRule, exportcli::DateRule::None);
    EXPECT_EQ(overridden.outPath, "/tmp/x.csv");
    EXPECT_TRUE(overridden.outDir.isEmpty());
    EXPECT_TRUE(overridden.passwordFromStdin);
    EXPECT_TRUE(overridden.passwordFile.isEmpty());

    // A misspelt key, a value that is neither true nor false and a file without the [export]
    // section. Each must be refused with a text that names the trouble.
    const struct {
        QByteArray text;
        const char *message;
    } refused[] = {
        {"[export]\nusuario = X\n", "clave desconocida \"usuario\""},
        {"[export]\nquiet = quizá\n", "espera true o false"},
        {"[appserver]\ndb = sqlite:x\n", "falta la sección [export]"},
    };
    for (const auto &r : refused) {
        writeFile(config, r.text, ownerOnly);
        try {
            exportcli::withConfigFile({"--config", config});
            // Reached only when the call above returned, that is, when a bad file was accepted.
            ADD_FAILURE() << "accepted: " << r.text.toStdString();
        } catch (const exportcli::RunnerError &error) {
            // The status is checked besides the text, since it is a separate part of the error.
            EXPECT_EQ(error.status(), exportcli::ExitRefused);
            EXPECT_TRUE(error.message().contains(r.message)) << error.message().toStdString();
        }
    }
    // A file that is not there is an error as well, not an empty set of settings.
    EXPECT_THROW(exportcli::withConfigFile({"--config", folder.filePath("ninguno.conf")}),
                 exportcli::RunnerError);
}

TEST(ScheduledExport, AFolderGetsTheFormsTimeStampedNameAndTheSummaryBesideIt)
{
    exportcli::ExportOptions options;
    options.dateRule = exportcli::DateRule::FirstOfMonth;
    options.outDir = "/srv/salida";
    // Date and file names come from the one moment passed in: 3 February 2027 at 04:05:06 gives
    // the stamp 20270203040506, and the rule turns the same day into 1 February.
    exportcli::resolveRunTargets(options, QDateTime(QDate(2027, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(options.date, QDate(2027, 2, 1));
    EXPECT_EQ(options.outPath, "/srv/salida/ZOrvalt20270203040506.csv");
    EXPECT_EQ(options.summaryJson, "/srv/salida/ZOrvalt20270203040506.json");

    // What was given explicitly stays: without a rule the date is kept, and the summary goes to
    // its own path and not beside the CSV file.
    exportcli::ExportOptions named;
    named.outDir = "/srv/salida";
    named.summaryJson = "/var/log/resumen.json";
    named.date = QDate(2001, 4, 1);
    exportcli::resolveRunTargets(named, QDateTime(QDate(2027, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(named.date, QDate(2001, 4, 1));
    EXPECT_EQ(named.summaryJson, "/var/log/resumen.json");
}

TEST(ScheduledExport, APasswordFileIsReadOnlyWhenNobodyButItsOwnerMayReadIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("clave");
    // Only the first line is the password, with its line end, CR LF included, taken off; a missing
    // line end is fine. One extra bit for the group or for others is enough for a refusal, even if
    // it only allows writing. The refusal quotes the mode in octal: 0600 with the group's read bit
    // gives 0640.
    const struct {
        QByteArray text;
        QFile::Permissions permissions;
        const char *expected; // the password, or a part of the refusal
        bool read;
    } cases[] = {
        {"secreta\r\nsegunda\n", ownerOnly, "secreta", true},
        {"secreta", QFile::ReadOwner, "secreta", true},
        {"secreta\n", ownerOnly | QFile::ReadGroup, "permisos 0640", false},
        {"secreta\n", ownerOnly | QFile::ReadOther, "permisos 0604", false},
        {"secreta\n", ownerOnly | QFile::WriteGroup, "permisos 0620", false},
        {"", ownerOnly, "está vacío", false},
    };
    for (const auto &c : cases) {
        writeFile(path, c.text, c.permissions);
        try {
            const QString password = exportcli::readPasswordFile(path);
            // Getting here means that the file was read, which fails the cases that expect a
            // refusal. The handler below makes the opposite check.
            EXPECT_TRUE(c.read) << c.expected;
            EXPECT_EQ(password, c.expected);
        } catch (const exportcli::RunnerError &error) {
            EXPECT_FALSE(c.read) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(c.expected)) << error.message().toStdString();
        }
    }
    // A folder is refused too. The temporary folder is open to its owner only, so its permissions
    // alone would not rule it out.
    EXPECT_THROW(exportcli::readPasswordFile(folder.path()), exportcli::RunnerError);
}

// The unit files, named for an instance, with the program of this build.
QString unitCopies(const QTemporaryDir &folder)
{
    // Verification looks for the program named in ExecStart=, so the installed path is replaced by
    // the program just built. The copies carry an instance name because the originals are
    // templates. EXPECT is used since ASSERT cannot stand in a function that returns a value.
    for (const char *kind : {"service", "timer"}) {
        QFile unit(packagingDir + "/lurien-export@." + kind);
        EXPECT_TRUE(unit.open(QIODevice::ReadOnly)) << unit.fileName().toStdString();
        QByteArray text = unit.readAll();
        text.replace("/usr/bin/lurien-export", LURIEN_EXPORT_EXE);
        QFile copy(folder.filePath(QStringLiteral("lurien-export@mensual.") + kind));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(text);
    }
    return folder.path();
}

TEST(ScheduledExport, TheUnitFilesPassSystemdsVerification)
{
    // An empty path means that the tool was not found; the test is then skipped, not failed.
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    QTemporaryDir folder;
    const QString units = unitCopies(folder);
    QProcess verify;
    // Without --man=no the verification would also want the manual pages named in the units to be
    // installed on this machine.
    verify.start(analyze, {"verify", "--man=no", units + "/lurien-export@mensual.service",
                           units + "/lurien-export@mensual.timer"});
    ASSERT_TRUE(verify.waitForFinished(60000));
    const QByteArray said = verify.readAllStandardError() + verify.readAllStandardOutput();
    EXPECT_EQ(verify.exitCode(), 0) << said.toStdString();
    // The tool can warn and still end with 0, so its output is searched for the units' own name.
    // Messages about other units of the machine do not count.
    EXPECT_FALSE(said.contains("lurien-export@mensual")) << said.toStdString();
}

// The service's ExecStart= with its specifiers as systemd fills them for
// the instance: the settings file and the credentials folder.
QStringList serviceCommandLine(const QString &config, const QString &credentials)
{
    // The arguments are taken from the packaged unit itself, so a change to its command line is
    // tested without touching this file.
    QFile unit(packagingDir + "/lurien-export@.service");
    EXPECT_TRUE(unit.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(unit.readAll());
    // The multiline option lets ^ and $ match at every line, and the dot stops at the line's end.
    // The command must therefore stand whole on one line.
    const auto match =
        QRegularExpression(QStringLiteral("^ExecStart=(.*)$"), QRegularExpression::MultilineOption)
            .match(text);
    EXPECT_TRUE(match.hasMatch());
    // A plain split at spaces: quotes get no treatment, so an argument in the unit cannot hold a
    // space.
    QStringList words = match.captured(1).split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(words.value(0), "/usr/bin/lurien-export");
    words.removeFirst();
    for (QString &word : words) {
        // The whole path is replaced, not just %i, because the settings file of the test lies in a
        // temporary folder.
        word.replace("/etc/lurien/export-%i.conf", config);
        word.replace("%d", credentials);
        // A percent sign left over is a specifier that the two replacements above do not cover. A
        // new one in the unit needs its own replacement here.
        EXPECT_FALSE(word.contains(u'%')) << word.toStdString();
    }
    return words;
}

TEST(ScheduledExport, TheServicesCommandLineWritesTheStampedFileAndItsSummaryOrFails)
{
    testserver::ServerProcess &server = exportServer(suitedb::Dialect::Sqlite);
    QTemporaryDir folder;
    const QString out = folder.filePath("salida");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString credentials = folder.filePath("credenciales");
    ASSERT_TRUE(QDir().mkpath(credentials));
    const QString config = folder.filePath("export-mensual.conf");
    // Built once for all runs: the paths stay the same and only the contents of the files behind
    // them change.
    const QStringList arguments = serviceCommandLine(config, credentials);
    const QByteArray password = testserver::demoPassword.toUtf8() + "\n";

    // The demo's movement of the first day of the month has rows that fail.
    const struct {
        const char *what;
        // A whole line of the settings file, not just a date, so a run also chooses between a
        // fixed date and a rule.
        QString date;
        QByteArray password;
        int exitCode;
        // Two for the CSV file and its summary, one when only the summary is written, as after a
        // refused password.
        int files;
    } runs[] = {
        {"clean rows", "date = 2001-04-01", password, 0, 2},
        {"rows that fail", "date-rule = first-of-month", password, 1, 2},
        {"a wrong password", "date-rule = first-of-month", "otra\n", 2, 1},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.what);
        // Files of the run before would spoil the count below.
        for (const QString &old : QDir(out).entryList(QDir::Files))
            QFile::remove(QDir(out).filePath(old));
        writeFile(config,
                  QStringLiteral("[export]\nserver = %1\nuser = DEMOC\ncompany = 1\n%2\n"
                                 "out-dir = %3\nseparator = ;\n")
                      .arg(server.computerName(), run.date, out)
                      .toUtf8(),
                  ownerOnly);
        writeFile(credentials + "/password", run.password, QFile::ReadOwner);
        // No standard input: the service has none.
        const ProgramResult result = runProgram(arguments, QString());
        // A status other than 0 leaves the unit failed.
        EXPECT_EQ(result.exitCode, run.exitCode) << result.standardError.toStdString();
        const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
        // This has to stop the test, because the lines below index the list by the expected count.
        ASSERT_EQ(files.size(), run.files) << files.join(' ').toStdString();
        // Fourteen digits are year, month, day, hour, minute and second, as in 20270203040506.
        const QRegularExpression stamped(QStringLiteral("^ZOrvalt\\d{14}\\.(csv|json)$"));
        for (const QString &file : files)
            EXPECT_TRUE(stamped.match(file).hasMatch()) << file.toStdString();
        // The list is sorted by name and "csv" comes before "json", so with equal stamps the last
        // file is the summary, whether there are one or two.
        QFile summaryFile(QDir(out).filePath(files.last()));
        ASSERT_TRUE(summaryFile.fileName().endsWith(".json"));
        ASSERT_TRUE(summaryFile.open(QIODevice::ReadOnly));
        const nlohmann::json summary = nlohmann::json::parse(summaryFile.readAll().toStdString());
        if (run.files == 2) {
            // Without ".csv" (4 characters) and ".json" (5) both names must be equal: one run uses
            // one stamp.
            EXPECT_EQ(files[0].chopped(4), files[1].chopped(5));
            EXPECT_GT(fileLines(QDir(out).filePath(files[0])).size(), 0);
            // This holds for the run that ends with 1 too: rows that fail do not make the export
            // incomplete. A missing key counts as false.
            EXPECT_TRUE(summary.value("complete", false)) << summary.dump();
        }
        // The expected day follows from the current date. The summary must give it even in the run
        // whose password is refused.
        if (run.date.startsWith("date-rule")) {
            EXPECT_EQ(summary.value("date", ""),
                      QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)
                          .toString(Qt::ISODate)
                          .toStdString())
                << summary.dump();
        }
    }
}

} // namespace

} // namespace exporttest
