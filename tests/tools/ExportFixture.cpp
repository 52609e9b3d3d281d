/*
 * Prepares the server that the export tests talk to, and runs the export program against it as a
 * child process. The first request for an engine writes the fixture rows straight into that
 * engine's database, adds a user through the server's command line and then starts the server;
 * later requests in the same test process get the same one. A test turns a date and a target into
 * options, the options into arguments, and the arguments into a running process whose exit code
 * and output are collected at its end. The file helpers then look at what the run left on disk.
 * Rows are kept apart by date, so a new case needs a date of its own.
 */
#include "ExportFixture.h"

#include "TestDatabases.h"

#include "suitedb/SqlValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <memory>
#include <stdexcept>

namespace exporttest
{

namespace
{

// Holds what varies between the simple cases; unit, cost centre and account are constants in the
// insert that uses it.
struct MovementRow {
    int company;
    QDate date;
    const char *remark;
    QVariant nit; // text, or invalid for null
    double amount;
    const char *nature;
};

// Values are bound by position, so their order must follow the question marks in the statement. A
// failure throws instead of using a test assertion, so that filling the database stops at the
// first bad statement.
void exec(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error("fixture statement failed: " +
                                 query.lastError().text().toStdString());
}

// Unlike MovementRow this one also varies the unit, cost centre and account, while company 1 and
// the date are fixed in the insert.
struct FullMovementRow {
    const char *unit;
    const char *costCentre; // nullptr for null
    const char *account;
    double amount;
    const char *nature;
    // Here nullptr does not mean null: the row gets longRemark, 53 characters repeated 4 times,
    // 212 in all.
    const char *remark;
    QVariant nit; // text, or invalid for null
};

void addEveryColumnRows(QSqlDatabase &db, suitedb::Dialect dialect)
{
    const QVariant noNit = suitedb::nullValue(QMetaType::QString);
    // The remark of the row that gives none.
    const QString longRemark =
        QStringLiteral("observación larga con tildes áéíóú ñ Ñ € y más texto ").repeated(4);
    // Each remark says what its row is about. In the control character row, the space after \x01
    // and \x1f ends the escape; without it, \x1f followed by "fin" would take the next f as
    // another hexadecimal digit.
    const QList<FullMovementRow> rows{
        {"U01", "CC100", "510506", 1500, "D", "con, comas; punto y coma | barra", "9001"},
        {"U01", "CC100", "510506", -1234.56, "C", "importe negativo", "9002"},
        {"9", "7", "1", 9876543210.25, "D", "importe grande", "9001"},
        {"U001", "CC1000000000000X", "5105050505050505", 0.005, "C", "códigos largos", "9001"},
        {"", "", "", 0, "D", "", "9001"},
        {"U01", "CC100", "510506", 12.5, "X", "naturaleza desconocida", "9001"},
        {"U01", "CC100", "510506", 1e-7, "D", "importe diminuto", noNit},
        {"U01", nullptr, "510506", -0.5, "D", "tercero inexistente", "8888"},
        {"U01", "CC100", "510506", 77, "C", "identificador no numérico", "90A1"},
        {"U01", "CC100", "510506", 3, "C", "nit largo", "12345678901234"},
        {"U01", "CC100", "510506", 4, "D", "tab\tcontrol\x01 y\x1f fin", " 9002 "},
        {"U01", "CC100", "510506", 5, "C", "fuera de la página → Ω", "9002"},
        {"U01", "CC100", "510506", 6, "D", "  espacios alrededor  ", "9001.0"},
        {"U01", "CC100", "510506", 1e15, "C", nullptr, "9002"},
    };
    // Binding the values lets quotes, control characters and null reach the table unchanged, with
    // no escaping in the SQL.
    for (const FullMovementRow &row : rows)
        exec(db,
             QStringLiteral("INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, "
                            "COD_CUEN, VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) "
                            "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {suitedb::dateValue(dialect, everyColumnDate), QString::fromUtf8(row.unit),
              row.costCentre ? QVariant(QString::fromUtf8(row.costCentre))
                             : suitedb::nullValue(QMetaType::QString),
              QString::fromUtf8(row.account), row.amount, QString::fromLatin1(row.nature),
              row.remark ? QVariant(QString::fromUtf8(row.remark)) : QVariant(longRemark),
              row.nit});
}

void addFixtureRows(testserver::ServerProcess &server)
{
    const suitedb::Dialect dialect = server.dialect();
    QSqlDatabase db = testdb::openExisting(dialect, server.databaseUrl());
    const QString thirdParty = QStringLiteral(
        "INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) VALUES (?, ?, ?, ?)");
    // Code 9001 exists in both companies under different names, so an export that ignored the
    // company could show the wrong person.
    exec(db, thirdParty, {1, 9001.0, "ANA", "PÉREZ"});
    exec(db, thirdParty, {2, 9001.0, "LUIS", "GÓMEZ"});
    exec(db, thirdParty, {1, 9002.0, "CARLOS ALBERTO", "RESTREPO"});

    const QVariant noNit = suitedb::nullValue(QMetaType::QString);
    // Amounts and natures matter as much as remarks here: on the balanced date, 0.1 + 0.2 in
    // doubles gives 0.30000000000000004, which is not equal to 0.3.
    const QList<MovementRow> rows{
        {1, mixedRowsDate, "fila uno Nómina", QStringLiteral("9001"), 1500, "D"},
        {1, mixedRowsDate, "fila dos", QStringLiteral("90A1"), 200, "C"},
        {1, mixedRowsDate, "fila tres", noNit, 300, "C"},
        {1, sameCodeDate, "empresa uno", QStringLiteral("9001"), 10, "D"},
        {2, sameCodeDate, "empresa dos", QStringLiteral("9001"), 20, "D"},
        {1, cleanRowsDate, "limpia uno", QStringLiteral("9001"), 1, "D"},
        {1, cleanRowsDate, "limpia dos", QStringLiteral("9002"), 2, "C"},
        {1, cleanRowsDate, "limpia tres", QStringLiteral("9001"), 3, "D"},
        {1, controlCharacterDate, "con \x01 control", noNit, 7, "D"},
        {1, controlCharacterDate, "sin control", noNit, 8, "C"},
        {1, controlCharacterDate, "Linea uno\nlinea dos, con coma", noNit, 9, "D"},
        {1, controlCharacterDate, "Ж y emoji \U0001F600 y\u2028fin", noNit, 10, "C"},
        {1, balancedDate, "debito uno", noNit, 0.1, "D"},
        {1, balancedDate, "debito dos", noNit, 0.2, "D"},
        {1, balancedDate, "credito", noNit, 0.3, "C"},
        {1, balancedDate, "sin naturaleza", noNit, 5, "X"},
    };
    for (const MovementRow &row : rows)
        exec(db,
             QStringLiteral("INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, "
                            "COD_CUEN, VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) "
                            "VALUES (?, ?, 'U01', 'CC100', '510506', ?, ?, ?, ?)"),
             {row.company, suitedb::dateValue(dialect, row.date), row.amount,
              QString::fromLatin1(row.nature), QString::fromUtf8(row.remark), row.nit});
    addEveryColumnRows(db, dialect);
    // Codes run from 100001 to 100450 and the odd ones get a third party, which makes 225 found
    // and 225 missing. The two later sets name codes 100001 to 100040 and rely on the third
    // parties inserted here, so manyThirdParties must not drop below 40.
    for (int i = 1; i <= manyThirdParties; ++i) {
        const int code = 100000 + i;
        if (code % 2 == 1)
            exec(db, thirdParty, {1, double(code), QStringLiteral("T%1").arg(code), "APELLIDO"});
        exec(db,
             QStringLiteral("INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, "
                            "COD_CUEN, VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) "
                            "VALUES (1, ?, 'U02', 'CC200', '237005', ?, 'C', 'muchos', ?)"),
             {suitedb::dateValue(dialect, manyThirdPartiesDate), double(i), QString::number(code)});
    }
    // The test for 7 comes before the one for 5, so row 35 gets "NIT-35A" and not a null. Of 240
    // rows, 34 have a bad identifier, 42 have none and 164 name a code: row 1 names 100002, which
    // is missing, and row 2 names 100003, which exists.
    for (int i = 1; i <= scatteredRows; ++i) {
        const QVariant nit = i % 7 == 0   ? QVariant(QStringLiteral("NIT-%1A").arg(i))
                             : i % 5 == 0 ? noNit
                                          : QVariant(QString::number(100001 + i % 40));
        exec(db,
             QStringLiteral("INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, "
                            "COD_CUEN, VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) "
                            "VALUES (1, ?, 'U04', 'CC400', '250505', ?, ?, ?, ?)"),
             {suitedb::dateValue(dialect, scatteredErrorsDate), i * 10.5,
              QString::fromLatin1(i % 2 ? "D" : "C"), QStringLiteral("dispersa %1").arg(i), nit});
    }
    // The database generates these rows itself from a recursive counter, in one statement instead
    // of 20000 inserts. The counter starts at 1 and adds one while it is below the limit, so the
    // last row is exactly longRunRows. The date goes in as ISO text because nothing is bound in
    // this statement.
    exec(db,
         QStringLiteral(
             "INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, COD_CUEN, "
             "VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) "
             "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
             "SELECT 1, '%2', 'U03', 'CC300', '110505', I, 'D', "
             "'larga ' || CAST(I AS VARCHAR(10)), NULL FROM N")
             .arg(longRunRows)
             .arg(longRunDate.toString(Qt::ISODate)),
         {});
    // The remainders are written "% 2", "% 7" and "% 40" with a space on purpose: QString::arg
    // takes a percent sign directly followed by a digit as a place marker, so "%2" would be
    // replaced by the date. Row 7 gets "NIT-7A" and row 8 gets 100009. The 230-character tail
    // alone adds up to 2760000 characters over the 12000 rows.
    exec(db,
         QStringLiteral(
             "INSERT INTO NM_SAPMC (COD_EMPR, FEC_PROC, COD_UNEG, COD_CCOS, COD_CUEN, "
             "VAL_TRAN, NAT_TRAN, OBS_ERVA, NIT_TERC) "
             "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
             "SELECT 1, '%2', 'U05', 'CC500', '130505', I * 2.5, "
             "CASE WHEN I % 2 = 0 THEN 'C' ELSE 'D' END, "
             "'paquete ' || CAST(I AS VARCHAR(10)) || ' %3', "
             "CASE WHEN I % 7 = 0 THEN 'NIT-' || CAST(I AS VARCHAR(10)) || 'A' "
             "ELSE CAST(100001 + I % 40 AS VARCHAR(10)) END FROM N")
             .arg(manyPacketsRows)
             .arg(manyPacketsDate.toString(Qt::ISODate))
             .arg(QString(230, u'x')),
         {});
    // This connection is closed before the server's own command, and later the server itself, work
    // on the same database.
    testdb::close(db);

    // The password goes in through standard input, ended by a line feed, as startProgram does for
    // the export program.
    const testserver::CommandResult added =
        server.run({"user", "add", userWithoutRight, "--name", "SIN EJECUCION", "--company", "1",
                    "--type", "C", "--rights", "SN", "--password-stdin"},
                   testserver::demoPassword.toUtf8() + "\n");
    if (added.exitCode != 0)
        throw std::runtime_error("user add failed: " + added.standardError.toStdString());
}

} // namespace

testserver::ServerProcess &exportServer(suitedb::Dialect dialect)
{
    // Static, so the servers outlive the single test and stay up until the test process ends. What
    // one test records in the database is therefore still there for the next; tests must look up
    // their own runs, for example by file name.
    static std::map<suitedb::Dialect, std::unique_ptr<testserver::ServerProcess>> servers;
    // A reference into the map: the first use of an engine creates an empty pointer here, and the
    // assignment below fills that same entry.
    auto &server = servers[dialect];
    if (!server) {
        server = std::make_unique<testserver::ServerProcess>(
            dialect, dialect == suitedb::Dialect::Sqlite ? QStringLiteral("export_sqlite")
                                                         : QStringLiteral("export_pg"));
        // The rows go in before the start, so the server does not run while its tables are being
        // filled.
        addFixtureRows(*server);
        server->start();
    }
    return *server;
}

exportcli::ExportOptions demoOptions(testserver::ServerProcess &server, const QDate &date,
                                     const QString &out)
{
    exportcli::ExportOptions options;
    options.server = server.computerName();
    options.user = QStringLiteral("DEMOC");
    // Fits startProgram, which writes the password to the program's standard input.
    options.passwordFromStdin = true;
    options.company = 1;
    options.date = date;
    options.outPath = out;
    // The tests export their dates over and over; the refusal of a date
    // exported before has tests of its own.
    options.again = true;
    return options;
}

QStringList programArguments(const exportcli::ExportOptions &options)
{
    // The date is passed in ISO form, such as 2001-07-01 for the long run. Each argument is a
    // separate list entry, so paths and conditions with spaces need no quoting.
    QStringList arguments{"--server",
                          options.server,
                          "--user",
                          options.user,
                          "--password-stdin",
                          "--company",
                          QString::number(options.company),
                          "--date",
                          options.date.toString(Qt::ISODate),
                          "--out",
                          options.outPath};
    // Left out when empty, so that the program sees no condition at all instead of an empty one.
    if (!options.where.isEmpty())
        arguments << "--where" << options.where;
    if (options.again)
        arguments << "--again";
    return arguments;
}

std::unique_ptr<QProcess> startProgram(const QStringList &arguments, const QString &password,
                                       const QHash<QString, QString> &environment,
                                       const QStringList &unset)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        variables.insert(it.key(), it.value());
    // Removal comes after insertion, so a name given in both places ends up unset.
    for (const QString &name : unset)
        variables.remove(name);
    process->setProcessEnvironment(variables);
    process->start(QStringLiteral(LURIEN_EXPORT_EXE), arguments);
    // Written now: a caller that waits on other things runs no event loop.
    process->write(password.toUtf8() + "\n");
    process->waitForBytesWritten();
    // Closing the channel gives the program an end of input after the password line, so a further
    // read there does not wait.
    process->closeWriteChannel();
    return process;
}

ProgramResult runProgram(const QStringList &arguments, const QString &password,
                         const QHash<QString, QString> &environment, const QStringList &unset)
{
    // The temporary that owns the process lives until the end of this full expression, long enough
    // for resultOf to wait and read.
    return resultOf(*startProgram(arguments, password, environment, unset));
}

// Waits up to two minutes. A program ended by a signal has no exit code of its own and is reported
// as -1. Reading takes the output out of the process, so a second call on the same one would
// return empty texts.
ProgramResult resultOf(QProcess &process)
{
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QString hiddenFileOf(const QString &target)
{
    // For "/tmp/a/export.csv" this gives "/tmp/a/.export.csv.part": same folder, the full name
    // with its extension between the dot and the suffix. It has to agree with the name the program
    // uses, or frozenHalfway would wait for a file that does not appear.
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one; where the
    // difference matters, check that it exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening for writing empties an existing file first. A short write or an error, which returns
    // -1, both differ from the size and give false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString ExportTest::outPath(const QString &name)
{
    // Valid while a test is running, so this cannot be called from static setup.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name form the folder. Parameterised names contain slashes, as in
    // "Engines/ExportFileTest", and become "Engines_ExportFileTest" so that they stay one folder
    // level. The same name asked for twice in one test gives the same path.
    const QString folder =
        testdb::scratchDir() + u'/' +
        QString::fromStdString(std::string(test->test_suite_name()) + "." + test->name())
            .replace(u'/', u'_');
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

} // namespace exporttest
