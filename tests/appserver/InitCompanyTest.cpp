// A first installation from the command line: companies added and listed,
// and an init that fails leaves the database as it found it, so that the
// next one works; on PostgreSQL an owner that may not create roles is told
// the statement a superuser runs.
#include "ServerProcess.h"
#include "TestDatabases.h"

#include "PgCluster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <csignal>

using namespace testserver;

namespace
{

// Starts the server executable as a child process for each command line and judges it by exit
// code, standard output and standard error. The parameterized suite takes one database through
// init, company add, user add and company list, each a process of its own, so what one command
// leaves for the next is in the database. The PostgreSQL test looks on from two direct connections
// while the processes run. Its order matters: a refused init, the check that nothing stayed, the
// statement taken from the message, the same init again, serving, and a last init that must
// refuse.
struct ProgramRun {
    // A process that crashed is reported as -1, which none of the expected codes (0, 1 or 2) can
    // match.
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray log;    // standard error
};

// Blocks the test until the process ends, for at most 60 seconds.
ProgramRun runServer(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(serverExecutable(), arguments);
    process.write(input);
    // The child sees end of input once what was written has been sent, so a command that reads
    // standard input does not wait for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // QProcess collects both streams while it waits, so a long log does not fill the pipe and
    // stall the child.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

class InitCompanyTest : public ::testing::TestWithParam<suitedb::Dialect>
{
};

TEST_P(InitCompanyTest, CompaniesAreAddedChangedAndListedForTheUsersThatNeedThem)
{
    const QString url = testdb::createUrl(
        GetParam(), GetParam() == suitedb::Dialect::Sqlite ? "company_sqlite" : "company_pg");
    ASSERT_EQ(runServer({"--db", url, "init"}).exitCode, 0);
    const QStringList base{"--db", url};

    // A plain init has no company: a user cannot be given one yet.
    const QStringList user{"user", "add",    "OPER1", "--name",   "Operador", "--company",
                           "1",    "--type", "C",     "--rights", "SS"};
    // The same arguments are run again once company 1 exists and must then succeed, which shows
    // that the company was all that was lacking.
    EXPECT_TRUE(runServer(base + user).log.contains("La empresa 1 no existe"));

    ProgramRun added = runServer(base + QStringList{"company", "add", "1", "--name", "Compañía Uno",
                                                    "--nit", "900123456", "--initials", "CU"});
    ASSERT_EQ(added.exitCode, 0) << added.log.toStdString();
    ASSERT_EQ(runServer(base + QStringList{"company", "add", "7", "--name", "Otra"}).exitCode, 0);
    // The same code again changes its name, keeping what is not given.
    ASSERT_EQ(
        runServer(base + QStringList{"company", "add", "1", "--name", "Compañía Única"}).exitCode,
        0);
    const ProgramRun listed = runServer(base + QStringList{"company", "list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.log.toStdString();
    // One line per company, its four fields parted by tabs. Company 7 was given neither NIT nor
    // initials and still has both fields, empty: "7", "Otra", "", "". In the line of company 1 the
    // name is that of the second add, while 900123456 and CU remain from the first.
    EXPECT_EQ(QString::fromUtf8(listed.output),
              QStringLiteral("1\tCompañía Única\t900123456\tCU\n7\tOtra\t\t\n"));

    const ProgramRun saved = runServer(base + user);
    EXPECT_EQ(saved.exitCode, 0) << saved.log.toStdString();

    // Exit code 2 goes with a command line that cannot be taken as written: a code outside 1 to
    // 32767, no --name, a NIT that is not a number, an unknown action or option. Exit code 1 goes
    // with well-formed arguments whose value is refused: a blank name or one of 81 characters, a
    // NIT of 16 digits, initials of 16 characters where 10 is the most.
    const struct {
        QStringList arguments;
        int exitCode;
        const char *messagePart;
    } refused[] = {
        {{"company", "add", "0", "--name", "Cero"}, 2, "de 1 a 32767"},
        {{"company", "add", "40000", "--name", "Grande"}, 2, "de 1 a 32767"},
        {{"company", "add", "3"}, 2, "necesita --name"},
        {{"company", "add", "3", "--name", "   "}, 1, "de 1 a 80 caracteres"},
        {{"company", "add", "3", "--name", QString(81, 'x')}, 1, "de 1 a 80 caracteres"},
        {{"company", "add", "3", "--name", "N", "--nit", "9001-2"}, 2, "--nit espera un número"},
        {{"company", "add", "3", "--name", "N", "--nit", "1234567890123456"}, 1, "NIT no válido"},
        {{"company", "add", "3", "--name", "N", "--initials", "DEMASIADO LARGAS"},
         1,
         "a lo sumo 10"},
        {{"company", "borrar", "1"}, 2, "solo conoce add y list"},
        {{"company", "list", "--todas"}, 2, "no lleva opciones"},
    };
    for (const auto &c : refused) {
        const ProgramRun result = runServer(base + c.arguments);
        // EXPECT rather than ASSERT, so that one wrong case does not hide the ones after it.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.log.contains(c.messagePart))
            << c.arguments.join(' ').toStdString() << ": " << result.log.toStdString();
    }
    // The list must be byte for byte the earlier one: no refused add left a company 3, and
    // "borrar" took nothing away.
    EXPECT_EQ(runServer(base + QStringList{"company", "list"}).output, listed.output);
}

INSTANTIATE_TEST_SUITE_P(Engines, InitCompanyTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

// On the cluster's superuser connection.
void runAsSuperuser(QSqlDatabase &admin, const QString &statement)
{
    QSqlQuery query(admin);
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // goes on with its next line.
    ASSERT_TRUE(query.exec(statement))
        << statement.toStdString() << ": " << query.lastError().text().toStdString();
}

// Gives the first column of the first row, or an invalid QVariant when the statement fails or has
// no row.
QVariant scalarAsSuperuser(QSqlDatabase &admin, const QString &statement)
{
    QSqlQuery query(admin);
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0);
}

// The usual PostgreSQL installation: the database's owner may not create
// roles. init fails after the schema is made, takes it away, and says what
// a superuser runs; with the role made so, the same init works and the
// server serves with it.
TEST(InitPostgres, AnOwnerWithoutCreateRoleIsToldTheStatementAndNothingIsLeft)
{
    PgCluster &cluster = PgCluster::instance();
    const QString name = QStringLiteral("sin_createrole");
    const QString owner = QStringLiteral("dueno_sin_roles");
    const QString role = QStringLiteral("cliente_por_crear");
    // Roles belong to the whole cluster and not to one database, so this connection to the
    // cluster's own database can drop and create them.
    QSqlDatabase admin =
        testdb::openExisting(suitedb::Dialect::Postgres,
                             testdb::url(suitedb::Dialect::Postgres, cluster.databaseName()));
    cluster.createDatabase(name);
    // The client role has to be missing, because the refusal awaited below is about creating it.
    runAsSuperuser(admin, QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    runAsSuperuser(admin, QStringLiteral("DROP ROLE IF EXISTS %1").arg(owner));
    // LOGIN is needed because the server connects as this role; NOCREATEROLE is the condition
    // under test.
    runAsSuperuser(admin, QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEROLE").arg(owner));
    runAsSuperuser(admin, QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(name, owner));
    // pg_class and pg_proc describe only the database one is connected to, so the checks on what
    // init left need a connection to this one.
    QSqlDatabase database = testdb::openExisting(suitedb::Dialect::Postgres,
                                                 testdb::url(suitedb::Dialect::Postgres, name));

    // The first arg fills %1 and %2 together from two strings. The port is a number and takes a
    // call of its own, which fills the lowest place left, %3.
    const QString url = QStringLiteral("postgresql://%1@%2:%3/%4")
                            .arg(owner, cluster.host())
                            .arg(cluster.port())
                            .arg(name);
    const QString keyFile = testdb::scratchDir() + "/sin_createrole.key";
    // A key file from an earlier run would spoil the check that the refused init leaves none.
    QFile::remove(keyFile);
    const QStringList init{"--db", url, "--key-file", keyFile, "--client-role", role, "init"};
    const ProgramRun refused = runServer(init);
    EXPECT_EQ(refused.exitCode, 1);
    const QString message = QString::fromUtf8(refused.log);
    EXPECT_TRUE(message.contains("no puede crearlo (no tiene CREATEROLE)"))
        << message.toStdString();
    // 42501 is PostgreSQL's SQLSTATE for insufficient privilege. Its absence shows that the user
    // gets an explanation and not the bare database error.
    EXPECT_FALSE(message.contains("42501")) << message.toStdString();
    // Matches from CREATE ROLE up to and including the first semicolon; [^;] takes line breaks
    // too, so the statement may run over several lines.
    static const QRegularExpression statementPattern(QStringLiteral("CREATE ROLE [^;]+;"));
    const QString statement = statementPattern.match(message).captured(0);
    // ASSERT, because the text found here is executed further down.
    ASSERT_FALSE(statement.isEmpty()) << message.toStdString();
    // Nothing of it stays: no table, no function, no key.
    EXPECT_EQ(scalarAsSuperuser(database, "SELECT COUNT(*) FROM pg_class WHERE relnamespace = "
                                          "'public'::regnamespace")
                  .toInt(),
              0);
    EXPECT_EQ(scalarAsSuperuser(database, "SELECT COUNT(*) FROM pg_proc WHERE pronamespace = "
                                          "'public'::regnamespace")
                  .toInt(),
              0);
    EXPECT_FALSE(QFile::exists(keyFile));

    // Run exactly as the message printed it, so advice that needed editing would fail the test.
    runAsSuperuser(admin, statement);
    const ProgramRun made = runServer(init);
    ASSERT_EQ(made.exitCode, 0) << made.log.toStdString();

    QProcess serve;
    const QString logFile = testdb::scratchDir() + "/sin_createrole.log";
    // Written to a file and not to a pipe, so the loop below can read the log from its beginning
    // while the process is still running.
    serve.setStandardErrorFile(logFile);
    // Port 0 lets the system choose a free port, so the test cannot collide with another listener.
    serve.start(serverExecutable(), {"--db", url, "--key-file", keyFile, "--client-role", role,
                                     "serve", "--listen", "127.0.0.1:0", "--threads", "1"});
    bool listening = false;
    // Looks every 50 ms, 600 times at most, which makes about 30 seconds. The file is opened anew
    // each time and so shows the whole log written so far.
    for (int waited = 0; waited < 30000 && !listening; waited += 50) {
        QFile log(logFile);
        log.open(QIODevice::ReadOnly);
        listening = log.readAll().contains("escuchando en");
        if (!listening && serve.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    QFile log(logFile);
    log.open(QIODevice::ReadOnly);
    EXPECT_TRUE(listening) << log.readAll().toStdString();
    ::kill(pid_t(serve.processId()), SIGTERM);
    // The server has 30 seconds to end after SIGTERM.
    EXPECT_TRUE(serve.waitForFinished(30000));

    // A second init on the made database refuses and drops nothing of it.
    const ProgramRun again = runServer({"--db", url, "--client-role", role, "init"});
    EXPECT_EQ(again.exitCode, 1);
    // to_regclass gives NULL for a name that does not exist instead of raising an error, so a
    // dropped table reads as false here; to_regprocedure does the same for the function.
    EXPECT_TRUE(scalarAsSuperuser(database, "SELECT to_regclass('gn_empre') IS NOT NULL").toBool());
    EXPECT_TRUE(
        scalarAsSuperuser(database, "SELECT to_regprocedure('sv_empresas_cliente()') IS NOT NULL")
            .toBool());
    testdb::close(database);
    testdb::close(admin);
}

} // namespace
