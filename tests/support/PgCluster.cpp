/*
 * Runs a throwaway PostgreSQL server by starting its command-line programs as child processes and
 * judging them by exit status. Construction goes from finding the programs and making a private
 * folder to filling its data folder (copy or initdb), starting the server and its watchdog and,
 * after initdb, creating the default database. The steps share the folder, the port and a running
 * flag, which decides whether a later stop has anything to do. Failures are thrown with the end of
 * the relevant log, because the folder holding the logs is removed.
 */
#include "PgCluster.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; handing it to posix_spawnp gives each child this
// process's environment.
extern char **environ;

namespace
{

const char *const kInstallRoot = "/usr/lib/postgresql";

// Ends every failed step by throwing, so callers need no return after it and the constructor's
// catch can clean up.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(("PgCluster: " + message).toStdString());
}

// The bin folder of the newest PostgreSQL under /usr/lib/postgresql that has
// both initdb and pg_ctl; $LURIEN_PG_BINDIR overrides the search.
QString findBinDir()
{
    // The override is taken as it stands: neither its existence nor its programs are checked here.
    const QString overridden = qEnvironmentVariable("LURIEN_PG_BINDIR");
    if (!overridden.isEmpty())
        return overridden;
    QString best;
    int bestVersion = -1;
    const QStringList versions = QDir(kInstallRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : versions) {
        bool numeric = false;
        const int version = entry.toInt(&numeric);
        const QString bin = QStringLiteral("%1/%2/bin").arg(kInstallRoot, entry);
        // Versions are compared as numbers, since by name "9" would sort after "16". With both
        // complete, 9 gives way to 16; a folder such as "9.6" is not an integer and is passed
        // over.
        if (numeric && version > bestVersion && QFile::exists(bin + "/initdb") &&
            QFile::exists(bin + "/pg_ctl")) {
            bestVersion = version;
            best = bin;
        }
    }
    if (best.isEmpty())
        fail(QStringLiteral("no PostgreSQL server programs (initdb, pg_ctl) under %1; "
                            "scripts/setup installs them")
                 .arg(kInstallRoot));
    return best;
}

// A loopback TCP port that nobody listens on right now.
int findFreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        fail(QStringLiteral("cannot create a socket"));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads back which one it bound.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(fd);
    if (!ok)
        fail(QStringLiteral("cannot find a free loopback port"));
    // The socket is already closed, so another process can take the port before the server binds
    // it. startServer() therefore asks for a new one on each attempt.
    return ntohs(address.sin_port);
}

// Runs a program without a shell, its output appended to logPath, and waits for it.
int runProgram(const QStringList &arguments, const QString &logPath, bool detach = false)
{
    std::vector<std::string> storage;
    storage.reserve(arguments.size());
    for (const QString &argument : arguments)
        storage.push_back(argument.toStdString());
    // argv points into the strings of `storage`, so it is filled only once `storage` is complete,
    // and `storage` has to live until the spawn.
    std::vector<char *> argv;
    for (std::string &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = logPath.toStdString();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Follows the opening of descriptor 1, so that errors land in the same log as normal output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own keeps the child out of this process's group, so a Ctrl+C at the
    // terminal does not end it too.
    if (detach)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return -1;
    if (detach)
        return 0;
    int status = 0;
    // A signal can interrupt the wait while the child still runs; only then is it repeated.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The last 2000 bytes of a log, enough for an error message; empty when the file cannot be opened.
QString readTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

// Copies the cluster folder `from` to `to` (owners and modes kept, as
// PostgreSQL wants them); raises with cp's words when that fails.
void copyData(const QString &from, const QString &to, const QString &logPath)
{
    // `to` must not exist yet: cp would otherwise put the copy inside it, as data/data.
    const int rc = runProgram({"cp", "-a", from, to}, logPath);
    if (rc != 0)
        fail(QStringLiteral("cannot copy %1 to %2 (exit %3):\n%4")
                 .arg(from, to)
                 .arg(rc)
                 .arg(readTail(logPath)));
}

// Whether `folder` holds a cluster that prepareTemplate() made with the server
// programs of `binDir` (a cluster of another major version would not start).
bool templateFits(const QString &folder, const QString &binDir)
{
    if (folder.isEmpty() || !QFile::exists(folder + "/data/PG_VERSION"))
        return false;
    QFile made(folder + "/bindir");
    // The recorded folder must equal ours to the byte, so a template made with .../15/bin is
    // refused when .../16/bin is in use.
    return made.open(QIODevice::ReadOnly) && QString::fromUtf8(made.readAll()) == binDir;
}

} // namespace

PgCluster &PgCluster::instance()
{
    // Built on the first call and destroyed at normal exit. If the constructor throws, the next
    // call tries again.
    static PgCluster cluster(qEnvironmentVariable("LURIEN_PG_TEMPLATE"));
    return cluster;
}

PgCluster::PgCluster(const QString &templateFolder)
{
    m_binDir = findBinDir();

    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/lurien-pg-XXXXXX";
    if (!::mkdtemp(pattern))
        fail(QStringLiteral("cannot create a temporary folder"));
    m_root = QString::fromLocal8Bit(pattern);

    // PostgreSQL will not run as root: hand the folder to "nobody" and run the
    // server programs under that account.
    if (::geteuid() == 0) {
        const passwd *account = ::getpwnam("nobody");
        if (!account)
            fail(QStringLiteral("running as root and there is no user \"nobody\" to run the "
                                "server as"));
        m_serverUid = account->pw_uid;
        m_serverGid = account->pw_gid;
        m_dropPrivileges = true;
        // mkdtemp gives the folder to its creator alone; without the change of owner initdb could
        // not create data/ in it as "nobody".
        if (::chown(pattern, m_serverUid, m_serverGid) != 0)
            fail(QStringLiteral("cannot give %1 to user nobody").arg(m_root));
    }

    // A constructor that throws gets no destructor call, so the catch does the destructor's work
    // before passing the error on.
    try {
        const bool copied = templateFits(templateFolder, m_binDir);
        if (copied)
            copyCluster(templateFolder);
        else
            initCluster();
        startServer();
        startWatchdog();
        // A copy already holds the default database, since the template's cluster went through
        // this same constructor.
        if (!copied)
            createDatabase(databaseName());
    } catch (...) {
        stopServer();
        std::error_code ignored;
        std::filesystem::remove_all(m_root.toStdString(), ignored);
        throw;
    }
}

void PgCluster::prepareTemplate(const QString &folder)
{
    // The empty name forces initdb. The braces matter: with parentheses this line would declare a
    // function.
    PgCluster cluster{QString()};
    // A clean stop writes a checkpoint: the copies start without recovery.
    cluster.shutDown();

    const std::string target = folder.toStdString();
    // Built beside the target, so the final rename stays within one parent folder; the process id
    // keeps concurrent runs apart.
    const QString partial = QStringLiteral("%1.partial-%2").arg(folder).arg(::getpid());
    std::error_code error;
    std::filesystem::remove_all(partial.toStdString(), error);
    if (!QDir().mkpath(partial))
        fail(QStringLiteral("cannot create %1").arg(partial));
    copyData(cluster.m_root + "/data", partial + "/data", partial + "/copy.log");
    // templateFits() compares this record with its own program folder before it accepts the copy.
    QFile made(partial + "/bindir");
    if (!made.open(QIODevice::WriteOnly) || made.write(cluster.m_binDir.toUtf8()) < 0)
        fail(QStringLiteral("cannot write %1").arg(made.fileName()));
    made.close();
    std::filesystem::remove_all(target, error);
    // The rename sets `error` afresh, so the check below judges the rename and not the removal
    // before it.
    std::filesystem::rename(partial.toStdString(), target, error);
    if (error)
        fail(QStringLiteral("cannot rename %1 to %2: %3")
                 .arg(partial, folder, QString::fromStdString(error.message())));
}

PgCluster::~PgCluster()
{
    stopServer();
    std::error_code ignored;
    std::filesystem::remove_all(m_root.toStdString(), ignored);
}

// The command line that runs a server program, as "nobody" when we are root.
static QStringList asServerUser(bool dropPrivileges, unsigned uid, unsigned gid,
                                const QStringList &command)
{
    if (!dropPrivileges)
        return command;
    // setpriv changes the ids and then becomes the command, so the exit status seen is the
    // command's own. The "--" keeps options such as -D from being read as setpriv's.
    return QStringList{"setpriv", QStringLiteral("--reuid=%1").arg(uid),
                       QStringLiteral("--regid=%1").arg(gid), "--clear-groups", "--"} +
           command;
}

void PgCluster::initCluster()
{
    const QString log = m_root + "/initdb.log";
    const int rc = runProgram(
        asServerUser(m_dropPrivileges, m_serverUid, m_serverGid,
                     {m_binDir + "/initdb", "-D", m_root + "/data", "-U", user(), "--auth=trust",
                      "--encoding=UTF8", "--locale=C", "--no-sync", "--wal-segsize=1"}),
        log);
    if (rc != 0)
        fail(QStringLiteral("initdb failed (exit %1):\n%2").arg(rc).arg(readTail(log)));

    // Loopback only, durability off: the data is thrown away at exit anyway. The
    // socket's folder is given at start, since copies of the cluster live elsewhere.
    QFile conf(m_root + "/data/postgresql.conf");
    // Appending is enough to override initdb's values: PostgreSQL takes the last entry of a
    // repeated setting.
    if (!conf.open(QIODevice::Append | QIODevice::Text))
        fail(QStringLiteral("cannot extend %1").arg(conf.fileName()));
    conf.write("\nlisten_addresses = '127.0.0.1'\n"
               "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
               "max_connections = 100\n");
}

void PgCluster::copyCluster(const QString &templateFolder)
{
    copyData(templateFolder + "/data", m_root + "/data", m_root + "/copy.log");
}

// pg_ctl start on m_port, the socket in our folder; pg_ctl's exit status.
int PgCluster::runServerStart()
{
    // -w makes pg_ctl wait until the server accepts connections, 60 seconds at most, so status 0
    // means it can be used. Port and socket folder go on the command line because they differ for
    // each copy.
    return runProgram(
        asServerUser(m_dropPrivileges, m_serverUid, m_serverGid,
                     {m_binDir + "/pg_ctl", "-D", m_root + "/data", "-l", m_root + "/server.log",
                      "-w", "-t", "60", "-o",
                      QStringLiteral("-p %1 -k '%2'").arg(m_port).arg(m_root), "start"}),
        m_root + "/pg_ctl.log");
}

void PgCluster::startServer()
{
    // Five attempts, each on a new port, cover a port lost between the search and the start.
    for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
        m_port = findFreePort();
        m_running = runServerStart() == 0;
    }
    if (!m_running)
        fail(QStringLiteral("the server did not start:\n%1").arg(readTail(m_root + "/server.log")));
}

void PgCluster::stopServer()
{
    if (!m_running)
        return;
    // Cleared first, so a second call, such as the destructor's after stop(), does nothing. The
    // exit status is ignored, as this also runs during cleanup.
    m_running = false;
    runProgram(asServerUser(
                   m_dropPrivileges, m_serverUid, m_serverGid,
                   {m_binDir + "/pg_ctl", "-D", m_root + "/data", "-m", "immediate", "-w", "stop"}),
               m_root + "/pg_ctl.log");
}

void PgCluster::shutDown()
{
    m_running = false;
    const int rc = runProgram(
        asServerUser(m_dropPrivileges, m_serverUid, m_serverGid,
                     {m_binDir + "/pg_ctl", "-D", m_root + "/data", "-m", "fast", "-w", "stop"}),
        m_root + "/pg_ctl.log");
    if (rc != 0)
        fail(QStringLiteral("the server did not stop:\n%1").arg(readTail(m_root + "/pg_ctl.log")));
}

void PgCluster::startUp()
{
    // One attempt on the unchanged m_port: a new port would break the connection strings already
    // handed out.
    m_running = runServerStart() == 0;
    if (!m_running)
        fail(QStringLiteral("the server did not start again:\n%1")
                 .arg(readTail(m_root + "/server.log")));
}

// A detached shell that stops the server and removes the folder once this
// process is gone, for the exits that skip static destructors (crash, _exit,
// a debugger's kill). After a normal exit it finds nothing left to do.
void PgCluster::startWatchdog()
{
    const QString stop =
        asServerUser(m_dropPrivileges, m_serverUid, m_serverGid,
                     {m_binDir + "/pg_ctl", "-D", m_root + "/data", "-m", "immediate", "stop"})
            .join(' ');
    // kill -0 sends no signal and only tests whether the process exists, once a second. The data
    // folder is missing after a normal exit, which skips the stop and the removal.
    const QString script = QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; "
                                          "if [ -d '%2/data' ]; then %3; rm -rf '%2'; fi")
                               .arg(::getpid())
                               .arg(m_root, stop);
    runProgram({"/bin/sh", "-c", script}, "/dev/null", true);
}

QString PgCluster::connectionStringFor(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(host())
        .arg(m_port)
        .arg(database, user());
}

QString PgCluster::connectionString() const
{
    return connectionStringFor(databaseName());
}

QString PgCluster::createDatabase(const QString &name)
{
    // At most 63 characters, PostgreSQL's limit for names. The pattern also keeps out blanks and
    // quotes, which would need escaping in the connection string.
    static const QRegularExpression valid(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!valid.match(name).hasMatch())
        fail(QStringLiteral("invalid database name '%1'").arg(name));
    const QString log = m_root + "/createdb.log";
    const QStringList server{"-h", host(), "-p", QString::number(m_port), "-U", user()};
    // The status is not checked: a database that could not be dropped makes createdb fail below,
    // and both write to the same log. Neither needs asServerUser(), as they connect over TCP as
    // the test user.
    runProgram(QStringList{m_binDir + "/dropdb", "--if-exists"} + server + QStringList{name}, log);
    const int rc =
        runProgram(QStringList{m_binDir + "/createdb"} + server + QStringList{name}, log);
    if (rc != 0)
        fail(QStringLiteral("cannot create database %1:\n%2").arg(name, readTail(log)));
    return connectionStringFor(name);
}
