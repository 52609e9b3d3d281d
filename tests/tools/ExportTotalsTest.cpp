// The control totals of lurien-export: what it prints after the final
// message, the JSON summary for schedulers, the balance check and the dry
// run, against the real server on both engines.
#include "ExportFixture.h"

#include "TestDatabases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace exporttest
{

namespace
{

// Exports dates whose rows are known and checks the resulting totals wherever they are reported:
// on standard output, in the JSON summary and in the record kept by the server. readJson parses
// the summary, and records reads SV_EXPOR straight from the server's database by the path of the
// export, so both are called once the program has ended. The cases cover a posting that balances,
// one that does not, a dry run with a failing row and a date without rows.
class ExportTotalsTest : public ExportTest
{
protected:
    // The server's records of runs that wrote `file`, as its database's owner
    // reads them.
    QStringList records(const QString &file)
    {
        QSqlDatabase db = testdb::openExisting(GetParam(), server().databaseUrl());
        QStringList rows;
        {
            // The query lives in a block of its own so that it is destroyed before the connection
            // is closed; Qt expects no query to be left on a connection that goes away.
            QSqlQuery query(db);
            query.prepare("SELECT COD_USUA, COD_EMPR, FEC_PROC, NUM_LINE, NUM_FILA, NUM_FALL, "
                          "NUM_SNAT, TOT_DEBI, TOT_CRED, VAL_DIFE, TAM_ARCH, HAS_ARCH, EST_CORR "
                          "FROM SV_EXPOR WHERE NOM_ARCH = ? ORDER BY RMT_EXPO");
            query.addBindValue(file);
            EXPECT_TRUE(query.exec());
            while (query.next()) {
                QStringList columns;
                // The bound is the number of columns in the SELECT and must change with it. A NULL
                // gives an empty text between two bars, and trimming drops the padding of
                // fixed-width columns.
                for (int i = 0; i < 13; ++i)
                    columns << query.value(i).toString().trimmed();
                rows << columns.join(u'|');
            }
        }
        testdb::close(db);
        return rows;
    }

    // A file that cannot be opened or parsed marks the test as failed but does not stop it: the
    // result is then an empty object, and the lookups that follow give undefined values.
    QJsonObject readJson(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return document.object();
    }
};

TEST_P(ExportTotalsTest, TotalsFollowTheFinalMessageAndTheJsonDescribesTheFile)
{
    const QString out = outPath();
    const QString json = outPath(QStringLiteral("resumen.json"));
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), balancedDate, out)) +
                   QStringList{"--summary-json", json, "--require-balance"});

    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QStringList summary = result.standardOutput.split(u'\n', Qt::SkipEmptyParts);
    // indexOf gives -1 when the heading is missing and 0 when nothing comes before it; the
    // assertion below rejects both, as the totals must follow the final message.
    const qsizetype first = summary.indexOf("Totales de control");
    ASSERT_GT(first, 0) << result.standardOutput.toStdString();
    // The comparison runs to the end of the output, so an extra line fails too. Row 4 has nature
    // X: its 5 enters neither total, and debit and credit stay at 0.3 each, yet it counts among
    // the 4 rows read and the 4 lines of the account.
    EXPECT_EQ(summary.mid(first),
              (QStringList{"Totales de control", "Filas leídas: 4", "Filas con error: 0",
                           "Total débito: 0.3", "Total crédito: 0.3", "Diferencia: 0",
                           "La contabilización cuadra", "Filas sin naturaleza D ni C: 1",
                           "  Fila 4: unidad U01, cuenta 510506, naturaleza \"X\", valor 5",
                           "Totales por unidad de negocio y cuenta:",
                           "  U01 510506: débito 0.3, crédito 0.3, líneas 4"}));

    const QJsonObject root = readJson(json);
    const QJsonObject file = root.value("file").toObject();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(file.value("name").toString(), out);
    EXPECT_EQ(file.value("size").toInteger(), bytes.size());
    EXPECT_EQ(file.value("lines").toInt(), 4);
    // The hash is computed here from the bytes on disk, so the summary must describe the finished
    // file.
    EXPECT_EQ(
        file.value("sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(root.value("user").toString(), "DEMOC");
    EXPECT_EQ(root.value("company").toInt(), 1);
    EXPECT_EQ(root.value("date").toString(), "2001-09-01");
    EXPECT_FALSE(root.value("dryRun").toBool());
    EXPECT_EQ(root.value("exitStatus").toInt(), 0);
    const QDateTime started = QDateTime::fromString(root.value("started").toString(), Qt::ISODate);
    const QDateTime finished =
        QDateTime::fromString(root.value("finished").toString(), Qt::ISODate);
    // fromString gives an invalid time for a missing or malformed text, so validity is settled
    // before the order is compared. Equal times are accepted, as a short run may begin and end
    // within the same second.
    ASSERT_TRUE(started.isValid() && finished.isValid());
    EXPECT_LE(started, finished);
    const QJsonObject totals = root.value("totals").toObject();
    EXPECT_EQ(totals.value("rowsRead").toInt(), 4);
    EXPECT_EQ(totals.value("linesWritten").toInt(), 4);
    EXPECT_EQ(totals.value("rowsFailed").toInt(), 0);
    // The amounts are JSON strings while the counts are numbers: toString gives an empty text for
    // a JSON number, so these lines also hold the type in place.
    EXPECT_EQ(totals.value("debit").toString(), "0.3");
    EXPECT_EQ(totals.value("credit").toString(), "0.3");
    EXPECT_EQ(totals.value("difference").toString(), "0");
    EXPECT_TRUE(totals.value("balanced").toBool());
    const QJsonArray without = totals.value("rowsWithoutNature").toArray();
    ASSERT_EQ(without.size(), 1);
    EXPECT_EQ(without.at(0).toObject().value("nature").toString(), "X");
    EXPECT_EQ(without.at(0).toObject().value("amount").toString(), "5");
    EXPECT_EQ(totals.value("accounts").toArray().size(), 1);

    // The server keeps the record of the run with the file's SHA-256, as
    // a complete one.
    EXPECT_EQ(records(out),
              QStringList{QStringLiteral("DEMOC|1|2001-09-01|4|4|0|1|0.3|0.3|0|%1|%2|C")
                              .arg(bytes.size())
                              .arg(file.value("sha256").toString())});
}

TEST_P(ExportTotalsTest, RequireBalanceFailsAPostingThatDoesNotBalance)
{
    // `message` says whether the imbalance must be reported. The unbalanced date is run with and
    // without the option, which shows that the option alone turns the difference into a failure.
    struct Case {
        QDate date;
        bool requireBalance;
        int exitCode;
        bool message;
    };
    // The clean rows debit 1 and 3 and credit 2.
    const QList<Case> cases{
        {balancedDate, true, 0, false},
        {cleanRowsDate, false, 0, false},
        {cleanRowsDate, true, 1, true},
    };
    for (const Case &c : cases) {
        const QString out = outPath();
        QStringList arguments = programArguments(demoOptions(server(), c.date, out));
        if (c.requireBalance)
            arguments << "--require-balance";
        const ProgramResult result = runProgram(arguments);
        const QString context = c.date.toString(Qt::ISODate) + (c.requireBalance ? " +" : " -");
        EXPECT_EQ(result.exitCode, c.exitCode) << context.toStdString();
        // The search is compared with the expected flag, so the cases without a message also prove
        // its absence. For the clean rows, 1 + 3 = 4 of debit less 2 of credit leaves 2.
        EXPECT_EQ(result.standardError.contains(
                      "La contabilización no cuadra: débito 4, crédito 2, diferencia 2"),
                  c.message)
            << context.toStdString() << result.standardError.toStdString();
        // The file is written all the same: the check only judges it.
        EXPECT_EQ(fileLines(out).size(), 3 + (c.date == balancedDate)) << context.toStdString();
    }
}

TEST_P(ExportTotalsTest, DryRunWritesNoFileAndSaysSo)
{
    const QString out = outPath();
    const QString json = outPath(QStringLiteral("simulacion.json"));
    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), mixedRowsDate, out)) +
                   QStringList{"--dry-run", "--summary-json", json});

    EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString(); // the row that fails
    const QStringList summary = result.standardOutput.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(summary.size(), 3);
    EXPECT_EQ(summary.at(1), "Simulación: no se escribió el archivo " + out);
    // In a dry run this counts the lines that would have been written; the row that fails is not
    // among them.
    EXPECT_EQ(summary.at(2), "Líneas escritas: 2");
    // The line break closes the number: without it, 1 would also match 10 or 15.
    EXPECT_TRUE(result.standardOutput.contains("Filas con error: 1\n"));
    EXPECT_TRUE(result.standardOutput.contains("Total débito: 1500\n"));
    EXPECT_TRUE(result.standardOutput.contains("Total crédito: 300\n"));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(hiddenFileOf(out)));
    // Listing the whole directory, hidden files included, also catches a leftover under a name
    // that the two checks above do not know.
    EXPECT_EQ(QFileInfo(out).dir().entryList(QDir::Files | QDir::Hidden),
              QStringList{"simulacion.json"});

    const QJsonObject root = readJson(json);
    EXPECT_TRUE(root.value("dryRun").toBool());
    // isNull is true only for a null that is really there; a missing key gives an undefined value
    // and fails. The summary must therefore name the file key even when no file was written.
    EXPECT_TRUE(root.value("file").isNull());
    EXPECT_EQ(root.value("totals").toObject().value("rowsFailed").toInt(), 1);
    EXPECT_EQ(root.value("exitStatus").toInt(), 1);
    EXPECT_TRUE(records(out).isEmpty()); // nothing was sent
}

TEST_P(ExportTotalsTest, ARunWithoutRowsLeavesNoEarlierSummaryInPlace)
{
    const QString out = outPath();
    const QString json = outPath(QStringLiteral("anterior.json"));
    QFile earlier(json);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // The earlier summary reports success, so if it stayed in place a scheduler would take the
    // failed run for a good one.
    earlier.write(R"({"exitStatus": 0, "file": {"name": "antes.csv"}})");
    earlier.close();

    const ProgramResult result =
        runProgram(programArguments(demoOptions(server(), emptyDate, out)) +
                   QStringList{"--summary-json", json});
    EXPECT_EQ(result.exitCode, 1);
    const QJsonObject root = readJson(json);
    EXPECT_EQ(root.value("exitStatus").toInt(), 1);
    EXPECT_TRUE(root.value("file").isNull());
    EXPECT_TRUE(root.value("totals").isNull());
    // The whole array is compared, so the reason must be given once and with no other error beside
    // it.
    EXPECT_EQ(root.value("errors").toArray(), QJsonArray{"No hay registros para procesar"});
    EXPECT_EQ(root.value("date").toString(), "2001-05-01");
}

// The parameter also tells records which engine's database to open, so each run is read back from
// the engine it was made on.
INSTANTIATE_TEST_SUITE_P(Engines, ExportTotalsTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace

} // namespace exporttest
