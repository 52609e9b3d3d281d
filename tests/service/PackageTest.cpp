// The Debian packages of the build, unpacked into a scratch root: what they
// hold, and the installed server started from there on a scratch database.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace
{

// An exit code of -1 marks a program that crashed, so that it can't be taken for a success.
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
    // Lets programs with a user interface start on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.write(input);
    // Ends the program's standard input, so one that reads to the end of it does not wait forever.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

QString packageFile(const QString &name)
{
    // The underscore ends the package name, so "lurien-client" cannot pick up a package whose name
    // merely begins that way. QDir::Time puts the newest first, which is the one taken when
    // several builds lie in the folder. With no match the result is an empty string, which SetUp
    // turns into a failure.
    const QStringList found =
        QDir(LURIEN_PACKAGE_DIR).entryList({name + "_*.deb"}, QDir::Files, QDir::Time);
    return found.isEmpty() ? QString() : QString(LURIEN_PACKAGE_DIR) + "/" + found.first();
}

const QStringList packageNames = {"lurien-libs", "lurien-appserver", "lurien-export",
                                  "lurien-client", "lurien-dev"};

class PackageTest : public ::testing::Test
{
protected:
    // Runs before each test, so each gets a fresh root with all the packages laid over one
    // another. dpkg-deb -x only extracts files: it needs no root rights, runs no install scripts
    // and checks no dependencies. A fatal failure here keeps the test body from running.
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

    // The path must begin with a slash, as it is simply appended to the root.
    QString installed(const QString &path) const { return m_root.path() + path; }

    QTemporaryDir m_root;
};

TEST_F(PackageTest, eachPackageHoldsItsPartsAndDependsOnTheShared)
{
    const struct {
        const char *package;
        const char *path;
    } files[] = {
        {"lurien-appserver", "/usr/bin/lurien-appserver"},
        {"lurien-appserver", "/usr/lib/lurien/bin/lurien-appserver"},
        {"lurien-appserver", "/usr/lib/systemd/system/lurien-appserver.service"},
        {"lurien-appserver", "/etc/lurien/appserver.conf"},
        {"lurien-libs", "/usr/lib/lurien/lib/liblurienrtl.so"},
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
    };
    for (const auto &file : files) {
        EXPECT_TRUE(QFileInfo::exists(installed(file.path))) << file.path;
        // The unpacked tree mixes all packages, so only the package's own listing shows which one
        // brought the file. Listed paths begin with "./", hence the dot put before the path.
        const ProgramRun listing = run("dpkg-deb", {"-c", packageFile(file.package)});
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
    // Parts of names are enough: "libqt6gui" also finds a dependency called libqt6gui6.
    // lurien-client is in the list because it would bring the display libraries in indirectly.
    for (const char *display : {"libqt6widgets", "libqt6gui", "qt6-qpa-plugins", "libx11", "libxcb",
                                "libgl", "libegl", "libqt6printsupport", "lurien-client"})
        EXPECT_FALSE(batchDepends.contains(display))
            << display << " in " << batchDepends.toStdString();
    EXPECT_TRUE(run("dpkg-deb", {"-f", packageFile("lurien-client"), "Depends"})
                    .output.contains("lurien-export"));
    const ProgramRun conffiles =
        run("dpkg-deb", {"-I", packageFile("lurien-appserver"), "conffiles"});
    // Compares the whole list, so a second configuration file in the package fails here until it
    // is added. dpkg keeps an administrator's changes to files listed there when the package is
    // upgraded.
    EXPECT_EQ(conffiles.output.trimmed(), "/etc/lurien/appserver.conf");

    QFile unit(installed("/usr/lib/systemd/system/lurien-appserver.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QByteArray unitText = unit.readAll();
    // The newlines on both sides demand a full line, so a commented-out setting or a longer user
    // name does not pass.
    EXPECT_TRUE(unitText.contains("\nUser=lurien\n"));
    EXPECT_TRUE(unitText.contains("--config /etc/lurien/appserver.conf serve"));
}

TEST_F(PackageTest, installedProgramsFindTheirLibraries)
{
    for (const char *program : {"lurien-appserver", "lurien-export", "lurien-menu"}) {
        const ProgramRun version = run(installed("/usr/bin/") + program, {"--version"});
        EXPECT_EQ(version.exitCode, 0) << program << ": " << version.output.toStdString();
        // The start above goes through /usr/bin, while ldd is given the program under
        // /usr/lib/lurien/bin.
        const ProgramRun libraries = run("ldd", {installed("/usr/lib/lurien/bin/") + program});
        EXPECT_FALSE(libraries.output.contains("not found")) << libraries.output.toStdString();
        // Every library of ours comes from the installed tree.
        for (const QByteArray &line : libraries.output.split('\n')) {
            // ldd prints the path each library resolves to. A copy found outside the scratch root,
            // such as one in the build tree, would start without trouble but fail this check.
            if (line.contains("liblurien")) {
                EXPECT_TRUE(line.contains(installed("/usr/lib/lurien/").toUtf8()))
                    << line.toStdString();
            }
        }
    }
}

TEST_F(PackageTest, theInstalledServerServesFromItsSettingsFile)
{
    const QString server = installed("/usr/bin/lurien-appserver");
    const QString database = m_root.path() + "/lurien.db";
    // Creates the database the server will open. The password goes in through standard input with
    // a line end, and the login further down sends it without one.
    const ProgramRun init =
        run(server, {"--db", "sqlite:" + database, "init", "--demo", "--password-stdin"},
            "clave-del-paquete\n");
    ASSERT_EQ(init.exitCode, 0) << init.output.toStdString();

    // The packaged settings file with this root's database.
    QFile packaged(installed("/etc/lurien/appserver.conf"));
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    QByteArray settings = packaged.readAll();
    // The packaged file has to contain exactly this database setting. replace leaves the text
    // alone when it finds no match, and the server would then not be pointed at the database made
    // above.
    settings.replace("sqlite:/var/lib/lurien/lurien.db", ("sqlite:" + database).toUtf8());
    QFile config(m_root.path() + "/appserver.conf");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(settings);
    config.close();

    // Started directly and not through run(), which waits for the program to end; the server has
    // to stay up while the requests are made.
    QProcess serve;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LD_LIBRARY_PATH");
    serve.setProcessEnvironment(environment);
    serve.setStandardErrorFile(m_root.path() + "/server.log");
    // Port 0 lets the system choose a free port, and the command line wins over the address in the
    // file. The chosen port is known only from the server's log.
    serve.start(server, {"--config", config.fileName(), "serve", "--listen", "127.0.0.1:0"});
    static const QRegularExpression listening(QStringLiteral("escuchando en http://[^:]+:(\\d+)"));
    int port = 0;
    for (int attempt = 0; attempt < 200 && !port; ++attempt) {
        QFile log(m_root.path() + "/server.log");
        log.open(QIODevice::ReadOnly);
        const auto match = listening.match(QString::fromUtf8(log.readAll()));
        if (match.hasMatch())
            port = match.captured(1).toInt();
        else
            QThread::msleep(50);
    }
    ASSERT_GT(port, 0) << "the installed server did not start";

    httplib::Client client("127.0.0.1", port);
    const auto health = client.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Succeeds only with the password given to init, which shows that the server is using the
    // database prepared above.
    const auto login =
        client.Post("/v1/host/login",
                    nlohmann::json{{"user", "DEMOC"}, {"password", "clave-del-paquete"}}.dump(),
                    "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200) << login->body;

    ::kill(pid_t(serve.processId()), SIGTERM);
    // SIGTERM must lead to an orderly end with exit code 0 within 30 seconds.
    ASSERT_TRUE(serve.waitForFinished(30000));
    EXPECT_EQ(serve.exitCode(), 0);
}

} // namespace
