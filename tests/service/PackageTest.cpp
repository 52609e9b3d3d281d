// The Debian packages of the build, unpacked into a scratch root: what they
// hold, what lintian and systemd make of them, and the installed programs
// run from there on a scratch database, from init to a first export.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace
{

// The exit code starts at -1, a value no program returns, so a run without a result does not look
// like success.
struct ProgramRun {
    int exitCode = -1;
    QByteArray output;
};

// A program with the environment of a machine without the build tree: no
// library path pointing into it.
ProgramRun run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LD_LIBRARY_PATH");
    // Lets the Qt programs with windows start on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // Standard error is merged into the output, so failure messages show what the program
    // complained about. Checks on the start or the whole of the output therefore also fail when
    // the program writes a warning.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.write(input);
    // Closing the channel gives the program its end of input; one that reads a password from
    // standard input could otherwise go on waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A program that crashed has no meaningful exit code, so it is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

// The underscore ends the package name in a .deb file name, so a name that merely begins the same
// does not match. QDir::Time puts the newest first, which picks the latest build when older
// versions are still in the folder; an empty string means there is none.
QString packageFile(const QString &name)
{
    const QStringList found =
        QDir(LURIEN_PACKAGE_DIR).entryList({name + "_*.deb"}, QDir::Files, QDir::Time);
    return found.isEmpty() ? QString() : QString(LURIEN_PACKAGE_DIR) + "/" + found.first();
}

const QStringList packageNames = {"lurien-libs", "lurien-appserver", "lurien-export",
                                  "lurien-client", "lurien-dev"};

class PackageTest : public ::testing::Test
{
protected:
    // The framework makes a new fixture for each test, so each unpacks the packages into a root of
    // its own and may change it freely. "dpkg-deb -x" only extracts files: it needs no root rights
    // and runs no maintainer scripts, so nothing those would set up exists here. A failed
    // assertion here keeps the test's body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const QString &name : packageNames) {
            const QString file = packageFile(name);
            ASSERT_FALSE(file.isEmpty()) << name.toStdString() << " in " << LURIEN_PACKAGE_DIR;
            const ProgramRun unpacked = run("dpkg-deb", {"-x", file, m_root.path()});
            ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
        }
    }

    // Takes an absolute path as the package installs it, with its leading slash: "/usr/bin/x"
    // becomes that path below the scratch root.
    QString installed(const QString &path) const { return m_root.path() + path; }

    // The packaged settings file with this root's database, as an operator
    // edits it.
    QString settingsFor(const QString &database) const
    {
        QFile packaged(installed("/etc/lurien/appserver.conf"));
        if (!packaged.open(QIODevice::ReadOnly))
            return {};
        QByteArray settings = packaged.readAll();
        // The address searched for has to be the one in the packaged file, letter by letter;
        // replace() changes nothing when it finds no match, and the server would then open the
        // packaged path. The other settings stay as shipped, so the tests also cover them.
        settings.replace("sqlite:/var/lib/lurien/lurien.db", ("sqlite:" + database).toUtf8());
        QFile config(m_root.path() + "/appserver.conf");
        if (!config.open(QIODevice::WriteOnly))
            return {};
        config.write(settings);
        // The file is closed on return, so a program started afterwards reads it whole. An empty
        // result means that one of the two files could not be opened, which callers check.
        return config.fileName();
    }

    // Starts the installed server as the service does, on a free port;
    // returns the port, 0 when it did not start.
    int serveInstalled(QProcess &serve, const QString &config) const
    {
        // The process belongs to the caller because it has to outlive this call; the caller also
        // stops it, through stopServer.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LD_LIBRARY_PATH");
        serve.setProcessEnvironment(environment);
        // Standard error goes to a file so that the loop below can read the log from its beginning
        // each time, and a long log cannot fill a pipe nobody empties.
        serve.setStandardErrorFile(m_root.path() + "/server.log");
        serve.start(installed("/usr/bin/lurien-appserver"),
                    {"--config", config, "serve", "--listen", "127.0.0.1:0"});
        static const QRegularExpression listening(
            QStringLiteral("escuchando en http://[^:]+:(\\d+)"));
        // 200 attempts 50 ms apart give the server about ten seconds to start.
        for (int attempt = 0; attempt < 200; ++attempt) {
            QFile log(m_root.path() + "/server.log");
            log.open(QIODevice::ReadOnly);
            const auto match = listening.match(QString::fromUtf8(log.readAll()));
            if (match.hasMatch())
                return match.captured(1).toInt();
            if (serve.state() == QProcess::NotRunning)
                return 0;
            QThread::msleep(50);
        }
        return 0;
    }

    // Call this only while the server runs: processId() is 0 for a process that is not running,
    // and kill() with 0 signals the caller's whole process group. The result is the server's exit
    // code, or -1 when it has not ended within 30 seconds.
    static int stopServer(QProcess &serve)
    {
        ::kill(pid_t(serve.processId()), SIGTERM);
        return serve.waitForFinished(30000) ? serve.exitCode() : -1;
    }

    // Removes the whole tree when the fixture is destroyed, with the databases, settings and logs
    // the tests put there.
    QTemporaryDir m_root;
};

TEST_F(PackageTest, EachPackageHoldsItsPartsAndDependsOnTheShared)
{
    // All packages share one root, so finding a path there does not tell which one brought it. The
    // loop therefore also looks for the path in the listing of the package named beside it.
    const struct {
        const char *package;
        const char *path;
    } files[] = {
        {"lurien-appserver", "/usr/bin/lurien-appserver"},
        {"lurien-appserver", "/usr/lib/lurien/bin/lurien-appserver"},
        {"lurien-appserver", "/usr/lib/systemd/system/lurien-appserver.service"},
        {"lurien-appserver", "/etc/lurien/appserver.conf"},
        {"lurien-libs", "/usr/lib/lurien/lib/liblurienRtl.so"},
        {"lurien-libs", "/usr/lib/lurien/lib/liblurienDb.so"},
        {"lurien-libs", "/usr/lib/lurien/lib/liblurienWire.so"},
        {"lurien-client", "/usr/bin/lurien-menu"},
        {"lurien-export", "/usr/bin/lurien-export"},
        {"lurien-export", "/usr/lib/lurien/bin/lurien-export"},
        {"lurien-client", "/usr/lib/lurien/lib/libZOrvalt.so"},
        {"lurien-client", "/usr/lib/lurien/lib/libZOpNota.so"},
        {"lurien-dev", "/usr/include/lurien/db/DataPacket.h"},
        {"lurien-dev", "/usr/include/lurien/wire/RemoteConnection.h"},
        {"lurien-dev", "/usr/include/lurien/rtl/Variant.h"},
        {"lurien-appserver", "/usr/share/man/man1/lurien-appserver.1.gz"},
        {"lurien-export", "/usr/share/man/man1/lurien-export.1.gz"},
        {"lurien-client", "/usr/share/man/man1/lurien-menu.1.gz"},
    };
    for (const auto &file : files) {
        EXPECT_TRUE(QFileInfo::exists(installed(file.path))) << file.path;
        const ProgramRun listing = run("dpkg-deb", {"-c", packageFile(file.package)});
        // dpkg-deb lists paths relative to the root, as "./usr/bin/...", hence the dot in front.
        EXPECT_TRUE(listing.output.contains(QByteArray(".") + file.path))
            << file.package << " lacks " << file.path;
    }
    for (const char *package : {"lurien-appserver", "lurien-export", "lurien-client"}) {
        const ProgramRun depends = run("dpkg-deb", {"-f", packageFile(package), "Depends"});
        EXPECT_TRUE(depends.output.contains("lurien-libs")) << package;
    }
    // The batch runner installs on a server without a display; the client
    // still brings it.
    const QByteArray batchDepends =
        run("dpkg-deb", {"-f", packageFile("lurien-export"), "Depends"}).output;
    // The names are parts of package names, so "libgl" also catches one with a version number
    // behind it. "lurien-client" is in the list because depending on it would bring the display
    // libraries indirectly.
    for (const char *display : {"libqt6widgets", "libqt6gui", "qt6-qpa-plugins", "libx11", "libxcb",
                                "libgl", "libegl", "libqt6printsupport", "lurien-client"})
        EXPECT_FALSE(batchDepends.contains(display))
            << display << " in " << batchDepends.toStdString();
    EXPECT_TRUE(run("dpkg-deb", {"-f", packageFile("lurien-client"), "Depends"})
                    .output.contains("lurien-export"));
    // The headers are those of lurien-libs, which is all they bring.
    const QByteArray devDepends =
        run("dpkg-deb", {"-f", packageFile("lurien-dev"), "Depends"}).output;
    // Equality on the whole field means one dependency and no other, tied to the very version of
    // the libraries built with it, so headers and libraries cannot drift apart.
    EXPECT_EQ(devDepends.trimmed(),
              "lurien-libs (= " +
                  run("dpkg-deb", {"-f", packageFile("lurien-libs"), "Version"}).output.trimmed() +
                  ")");
    EXPECT_FALSE(QFileInfo::exists(installed("/usr/include/lurien/ui")));
    for (const QString &name : packageNames) {
        EXPECT_TRUE(QFileInfo::exists(installed("/usr/share/doc/" + name + "/copyright")))
            << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(installed("/usr/share/doc/" + name + "/changelog.gz")))
            << name.toStdString();
        // A synopsis line, then the extended description.
        const QByteArray description =
            run("dpkg-deb", {"-f", packageFile(name), "Description"}).output;
        // Four line ends are the synopsis and at least three lines of description.
        EXPECT_GE(description.count('\n'), 4) << description.toStdString();
    }
    // Files listed as conffiles keep the operator's changes on an upgrade. The comparison is with
    // the whole list, so a second entry fails as well.
    const ProgramRun conffiles =
        run("dpkg-deb", {"-I", packageFile("lurien-appserver"), "conffiles"});
    EXPECT_EQ(conffiles.output.trimmed(), "/etc/lurien/appserver.conf");

    QFile unit(installed("/usr/lib/systemd/system/lurien-appserver.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QByteArray unitText = unit.readAll();
    // The line breaks on both sides pin the whole line; a user whose name only begins like this
    // one does not match.
    EXPECT_TRUE(unitText.contains("\nUser=lurien\n"));
    EXPECT_TRUE(unitText.contains("--config /etc/lurien/appserver.conf serve"));
}

TEST_F(PackageTest, InstalledProgramsFindTheirLibraries)
{
    for (const char *program : {"lurien-appserver", "lurien-export", "lurien-menu"}) {
        // Starting the program from /usr/bin proves that the installed command works, while ldd
        // looks at the binary under /usr/lib/lurien/bin, where the libraries it loads can be seen.
        const ProgramRun version = run(installed("/usr/bin/") + program, {"--version"});
        EXPECT_EQ(version.exitCode, 0) << program << ": " << version.output.toStdString();
        const ProgramRun libraries = run("ldd", {installed("/usr/lib/lurien/bin/") + program});
        EXPECT_FALSE(libraries.output.contains("not found")) << libraries.output.toStdString();
        // Every library of ours comes from the installed tree.
        for (const QByteArray &line : libraries.output.split('\n')) {
            // ldd shows the resolved path on each line. A program could also run with a copy from
            // elsewhere on the machine, so a successful start alone does not prove this.
            if (line.contains("liblurien")) {
                EXPECT_TRUE(line.contains(installed("/usr/lib/lurien/").toUtf8()))
                    << line.toStdString();
            }
        }
    }
}

TEST_F(PackageTest, TheInstalledServerServesFromItsSettingsFile)
{
    const QString server = installed("/usr/bin/lurien-appserver");
    const QString database = m_root.path() + "/lurien.db";
    // The database has to exist before the server starts. This call names it with --db and the
    // server gets it through the settings file, so both must use the same path. The line break
    // only ends the password: the login below sends it without one.
    const ProgramRun init =
        run(server, {"--db", "sqlite:" + database, "init", "--demo", "--password-stdin"},
            "clave-del-paquete\n");
    ASSERT_EQ(init.exitCode, 0) << init.output.toStdString();

    const QString config = settingsFor(database);
    ASSERT_FALSE(config.isEmpty());
    QProcess serve;
    const int port = serveInstalled(serve, config);
    ASSERT_GT(port, 0) << "the installed server did not start";

    httplib::Client client("127.0.0.1", port);
    const auto health = client.Get("/v1/health");
    // The client's result is empty when no answer came, so it is checked before it is
    // dereferenced.
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto login =
        client.Post("/v1/host/login",
                    nlohmann::json{{"user", "DEMOC"}, {"password", "clave-del-paquete"}}.dump(),
                    "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200) << login->body;
    // An exit code of 0 shows that the server ends in order on SIGTERM, the signal systemd sends
    // by default to stop a service.
    EXPECT_EQ(stopServer(serve), 0);
}

// The README's first installation, from the installed programs only: an
// empty database, its company and user, the service's command line, and a
// first export of the movement the payroll writes.
TEST_F(PackageTest, AFirstInstallGoesFromInitToAnExport)
{
    const QString server = installed("/usr/bin/lurien-appserver");
    const QString database = m_root.path() + "/lurien.db";
    const QString config = settingsFor(database);
    ASSERT_FALSE(config.isEmpty());
    const QStringList withConfig{"--config", config};
    // The steps run in this order on one database: the user's "--company 1" refers to the company
    // added just before. Only the last step reads input, its password.
    const struct {
        QStringList arguments;
        QByteArray input;
    } steps[] = {
        {{"init"}, {}},
        {{"company", "add", "1", "--name", "Compañía de la instalación", "--nit", "900123456"}, {}},
        {{"user", "add", "OPER1", "--name", "Operador contable", "--company", "1", "--type", "C",
          "--rights", "SS", "--password-stdin"},
         "clave-del-operador\n"},
    };
    for (const auto &step : steps) {
        const ProgramRun done = run(server, withConfig + step.arguments, step.input);
        // Stops at the first step that fails, as the later ones build on it.
        ASSERT_EQ(done.exitCode, 0)
            << step.arguments.join(' ').toStdString() << ": " << done.output.toStdString();
    }
    // The fields are separated by tabs. Since run() merges both channels, this also requires that
    // nothing is written before the first company.
    EXPECT_TRUE(run(server, withConfig + QStringList{"company", "list"})
                    .output.startsWith("1\tCompañía de la instalación\t900123456"));

    // The payroll's movement of one process date, as it writes it.
    {
        // The inner scope destroys the connection object and the query before removeDatabase()
        // below, which Qt requires of a connection being removed.
        QSqlDatabase payroll = QSqlDatabase::addDatabase("QSQLITE", "payroll");
        payroll.setDatabaseName(database);
        ASSERT_TRUE(payroll.open());
        QSqlQuery insert(payroll);
        // One debit and one credit of 1500.25 cancel out, which --require-balance and the
        // "balanced" total rely on; changing one amount means changing the other. The date has to
        // be the one the export asks for.
        for (const char *row :
             {"(1, '2027-01-01', 'UN01', 'CC1', '510506', 1500.25, 'D', 'Sueldos enero', '1')",
              "(1, '2027-01-01', 'UN01', 'CC1', '250505', 1500.25, 'C', 'Sueldos por pagar', '1')"})
            ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, "
                                                   "COD_UNEG, COD_CCOS, COD_CUEN, VAL_TRAN, "
                                                   "NAT_TRAN, OBS_ERVA, NIT_TERC) VALUES ") +
                                    QLatin1String(row)))
                << insert.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("payroll");

    QProcess serve;
    const int port = serveInstalled(serve, config);
    ASSERT_GT(port, 0) << "the installed server did not start";
    const QString out = m_root.path() + "/movimiento.csv";
    const QString summary = m_root.path() + "/movimiento.json";
    const ProgramRun exported =
        run(installed("/usr/bin/lurien-export"),
            {"--server", QStringLiteral("127.0.0.1:%1").arg(port), "--user", "OPER1",
             "--password-stdin", "--company", "1", "--date", "2027-01-01", "--out", out,
             "--summary-json", summary, "--require-balance"},
            "clave-del-operador\n");
    EXPECT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    // The export has ended by now, since run() waits for it, so the server is no longer needed and
    // its files can be read.
    EXPECT_EQ(stopServer(serve), 0);

    QFile lines(out);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    const QByteArray text = lines.readAll();
    // One line end for each of the two rows inserted above.
    EXPECT_EQ(text.count('\n'), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("510506")) << text.toStdString();
    QFile json(summary);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(json.readAll()).object();
    EXPECT_EQ(root.value("user").toString(), "OPER1");
    const QJsonObject totals = root.value("totals").toObject();
    // The summary is checked beside the CSV because it is written separately: both have to report
    // the same two rows.
    EXPECT_EQ(totals.value("rowsRead").toInt(), 2);
    EXPECT_TRUE(totals.value("balanced").toBool());
}

// Lintian on every package: no error, and no warning but those the test
// names with their reason.
TEST_F(PackageTest, LintianFindsNoErrorsAndOnlyExplainedWarnings)
{
    const QString lintian = QStandardPaths::findExecutable("lintian");
    if (lintian.isEmpty())
        GTEST_SKIP() << "lintian is not installed (scripts/setup installs it)";
    // Tags this project accepts, each with its reason; none so far.
    const QStringList explained;
    QStringList files;
    for (const QString &name : packageNames)
        files << packageFile(name);
    // A limit of 0 turns off lintian's cap on how often it shows a tag, so no finding is left out
    // of the output.
    const ProgramRun checked = run(lintian, QStringList{"--tag-display-limit", "0"} + files);
    for (const QByteArray &line : checked.output.split('\n')) {
        // Lintian begins a line with "E:" for an error and "W:" for a warning; other lines are
        // passed over.
        if (!line.startsWith("E:") && !line.startsWith("W:"))
            continue;
        bool known = false;
        // Only a warning can be excused, so an error fails even when its tag is in the list. While
        // the list is empty, each warning fails too.
        for (const QString &tag : explained)
            known = known || (line.startsWith("W:") && line.contains(tag.toUtf8()));
        EXPECT_TRUE(known) << line.toStdString();
    }
}

// The service as systemd rates it: no capability, a system-call filter,
// the state folder the only writable path, its own /tmp, the address
// families a server uses.
TEST_F(PackageTest, TheServiceIsHardened)
{
    const QString unitFile = installed("/usr/lib/systemd/system/lurien-appserver.service");
    QFile unit(unitFile);
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    // Splitting into lines makes contains() below compare whole lines. "CapabilityBoundingSet="
    // thus matches only with nothing after the sign, which for systemd means an empty set.
    const QList<QByteArray> lines = unit.readAll().split('\n');
    for (const char *setting :
         {"CapabilityBoundingSet=", "UMask=0027", "ProtectSystem=strict", "StateDirectory=lurien",
          "PrivateTmp=yes", "NoNewPrivileges=yes", "SystemCallFilter=@system-service",
          "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX"})
        EXPECT_TRUE(lines.contains(setting)) << setting;
    // StateDirectory already makes its folder writable under ProtectSystem=strict, so a path list
    // of its own would only widen or blur that.
    for (const QByteArray &line : lines)
        EXPECT_FALSE(line.startsWith("ReadWritePaths=") || line.startsWith("ReadOnlyPaths="))
            << line.toStdString();

    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    // Skipping here does not undo the checks above: the settings are tested on machines without
    // the tool as well.
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    // Offline mode rates the unit file itself, so the service need not be installed or known to a
    // running systemd.
    const ProgramRun rated = run(analyze, {"security", "--offline=true", "--no-pager", unitFile});
    // Takes the number out of the summary line: "Overall exposure level for x.service: 1.6 OK"
    // gives 1.6.
    static const QRegularExpression overall(
        QStringLiteral("Overall exposure level for [^:]+: (\\d+\\.\\d+)"));
    const auto match = overall.match(QString::fromUtf8(rated.output));
    // A version without the option names it in its complaint, which tells a tool that is too old
    // from a rating that went wrong.
    if (!match.hasMatch() && rated.output.contains("--offline"))
        GTEST_SKIP() << "this systemd-analyze rates no unit file offline";
    ASSERT_TRUE(match.hasMatch()) << rated.output.toStdString();
    // The scale runs from 0 to 10 and lower means less exposed, so a setting removed from the unit
    // can push the rating over this limit.
    EXPECT_LE(match.captured(1).toDouble(), 2.0) << rated.output.toStdString();
}

} // namespace
