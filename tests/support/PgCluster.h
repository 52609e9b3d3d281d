#pragma once

#include <QString>

// A private PostgreSQL server for the tests of one test program.
//
// The first call to instance() creates a cluster in a temporary folder, starts it on
// a free loopback port with trust authentication for the test user and keeps it
// running until the program exits; a watchdog stops it should the program die
// without running its exit handlers. When the program runs as root the server runs
// as the unprivileged user "nobody", since PostgreSQL refuses to run as root.
//
// initdb costs about a second of CPU, so a test run makes one cluster folder up front
// (prepareTemplate(), run by a CTest fixture) and names it in $LURIEN_PG_TEMPLATE:
// each program then copies that folder instead of running initdb, and still owns
// its server, its databases and its roles. Without the variable, or when the folder
// is missing or was made with other server programs, the program runs initdb itself.
//
// A missing PostgreSQL installation or a server that does not start raises
// std::runtime_error, so the calling test fails with the reason.
class PgCluster
{
public:
    // The program's cluster, copied from $LURIEN_PG_TEMPLATE when that fits.
    static PgCluster &instance();
    // A cluster of its own, copied from `templateFolder` when that fits, made
    // by initdb otherwise (an empty folder name: always by initdb).
    explicit PgCluster(const QString &templateFolder);
    ~PgCluster();
    // Makes `folder` (replacing it) a stopped cluster with the test user and its
    // default database, ready to be copied by instance(). The folder appears whole
    // or not at all, so a program that reads it meanwhile never sees half of it.
    static void prepareTemplate(const QString &folder);

    // libpq keyword/value string for the cluster's default test database,
    // e.g. "host=127.0.0.1 port=54321 dbname=lurien_test user=lurien_test".
    QString connectionString() const;
    // Drops (if present) and creates an empty database; returns its connection
    // string. Names are lower-case letters, digits and underscores.
    QString createDatabase(const QString &name);

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString user() const { return QStringLiteral("lurien_test"); }
    QString databaseName() const { return QStringLiteral("lurien_test"); }
    // Folder of the server's programs (psql, pg_dump ... for tests that need them).
    QString binDir() const { return m_binDir; }
    // Stops the server for good (tests of a database that went away); the
    // databases' connection strings no longer answer.
    void stop() { stopServer(); }
    // A restart in two steps, for tests of a database that goes away and
    // comes back: shutDown() stops the server as an operator's restart does
    // (fast: every session is told it is terminated); startUp() starts it
    // again on the same port.
    void shutDown();
    void startUp();

    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

private:
    void initCluster();
    void copyCluster(const QString &templateFolder);
    void startServer();
    int runServerStart();
    void stopServer();
    void startWatchdog();
    QString connectionStringFor(const QString &database) const;

    QString m_binDir;
    QString m_root; // temporary folder holding data/, the socket and the log
    int m_port = 0;
    bool m_running = false;
    unsigned m_serverUid = 0;
    unsigned m_serverGid = 0;
    bool m_dropPrivileges = false;
};
