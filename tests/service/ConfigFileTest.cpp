// The settings file of the service: its keys as command-line options, the
// command line's own options winning.
#include "CommandLine.h"
#include "TestDatabases.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace appserver;

namespace
{

// The file is closed when the function returns, so its text is on disk before a test parses it.
// Truncate drops what an earlier run left under the same name, and a failed open throws so that no
// test goes on with old settings.
QString writeConfig(const QString &name, const QByteArray &text)
{
    const QString path = testdb::scratchDir() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(text);
    return path;
}

// Both comment signs appear before real keys: were the ";" line read, threads could come out as 99
// and not 3.
const QByteArray serviceConfig = "# comentario\n"
                                 "[appserver]\n"
                                 "db = sqlite:/var/lib/lurien/lurien.db\n"
                                 "key-file = /var/lib/lurien/mailbox.key\n"
                                 "listen = 0.0.0.0:8300\n"
                                 "# tls-cert = /etc/lurien/server.crt\n"
                                 "; threads = 99\n"
                                 "threads = 3\n"
                                 "max-requests-per-peer = 9\n"
                                 "metrics-allow = 10.0.0.5,::1\n"
                                 "metrics-token-file = /etc/lurien/metrics-token\n"
                                 "trace = true\n";

TEST(ConfigFile, ServesWithTheFilesSettings)
{
    const QString path = writeConfig("service.conf", serviceConfig);
    const CommandLine line = parseCommandLine({"--config", path, "serve"});
    EXPECT_EQ(line.command, CommandLine::Serve);
    // The "sqlite:" prefix selects the engine and is not part of the connection string.
    EXPECT_EQ(line.settings.database.connectionString, "/var/lib/lurien/lurien.db");
    EXPECT_EQ(line.settings.keyFile, "/var/lib/lurien/mailbox.key");
    EXPECT_EQ(line.settings.listenHost, "0.0.0.0");
    // One "listen" value fills two settings: the text before the last colon is the host, 8300 the
    // port.
    EXPECT_EQ(line.settings.listenPort, 8300);
    EXPECT_EQ(line.settings.threads, 3);
    EXPECT_EQ(line.settings.limits.requestsPerPeer, 9);
    EXPECT_EQ(line.settings.metrics.allowedAddresses, (QStringList{"10.0.0.5", "::1"}));
    EXPECT_EQ(line.settings.metrics.tokenFile, "/etc/lurien/metrics-token");
    EXPECT_TRUE(line.settings.trace);
}

TEST(ConfigFile, TheCommandLineOverridesTheFile)
{
    const QString path = writeConfig("override.conf", serviceConfig);
    // Options stand both before the command (--db) and after it (--listen, --threads); in either
    // place they win over the file, so threads is 5 and not 3.
    const CommandLine line =
        parseCommandLine({"--config", path, "--db", "sqlite:/tmp/otra.db", "serve", "--listen",
                          "127.0.0.1:0", "--threads", "5"});
    EXPECT_EQ(line.settings.database.connectionString, "/tmp/otra.db");
    EXPECT_EQ(line.settings.listenHost, "127.0.0.1");
    // Port 0 is a value given on the line, so it must not be taken for "unset" and replaced by the
    // file's 8300.
    EXPECT_EQ(line.settings.listenPort, 0);
    EXPECT_EQ(line.settings.threads, 5);
    EXPECT_EQ(line.settings.limits.requestsPerPeer, 9); // not given on the line
}

TEST(ConfigFile, OtherCommandsTakeOnlyTheDatabaseAndKey)
{
    // The file still holds keys for serving, such as listen and threads; init has to accept them
    // without an error, so that one file does for both commands.
    const QString path = writeConfig("init.conf", serviceConfig);
    const CommandLine line = parseCommandLine({"--config", path, "init", "--demo"});
    EXPECT_EQ(line.command, CommandLine::Init);
    EXPECT_EQ(line.settings.database.connectionString, "/var/lib/lurien/lurien.db");
    EXPECT_EQ(line.settings.keyFile, "/var/lib/lurien/mailbox.key");
    EXPECT_TRUE(line.init.demo);
}

TEST(ConfigFile, RefusesWhatItCannotUse)
{
    // Each text has a usable db line, so the error can only come from the line after it. The
    // second message names --threads although the file says "threads", because keys are handled as
    // options.
    const struct {
        const char *name;
        QByteArray text;
        const char *messagePart;
    } cases[] = {
        {"unknown.conf", "[appserver]\ndb = sqlite:x.db\nlisten-port = 1\n",
         "clave desconocida \"listen-port\""},
        {"badvalue.conf", "[appserver]\ndb = sqlite:x.db\nthreads = muchos\n",
         "--threads espera un número"},
    };
    for (const auto &entry : cases) {
        const QString path = writeConfig(entry.name, entry.text);
        try {
            parseCommandLine({"--config", path, "serve"});
            ADD_FAILURE() << entry.name;
        } catch (const rtl::Exception &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(entry.messagePart)))
                << error.message().toStdString();
        }
    }
    // A file that cannot be opened is told apart by its type, InOutError, where the cases above
    // ask only for rtl::Exception.
    EXPECT_THROW(parseCommandLine({"--config", testdb::scratchDir() + "/missing.conf", "serve"}),
                 rtl::InOutError);
}

} // namespace
