// The bytes of the export file for rows that reach every column of the line
// and its edges, compared with files kept beside this test. However the rows
// are fetched (one packet, many small ones, one or several connections) and
// whatever the separator, the file is the same to the byte.
#include "ExportFixture.h"

#include "TestDatabases.h"

#include <QFile>

namespace exporttest
{

namespace
{

struct EveryColumnCase {
    const char *name;
    const char *separator; // nullptr for the default
    QHash<QString, QString> environment;
};

QByteArray expectedBytes(const QString &name)
{
    QFile file(QStringLiteral(LURIEN_EXPORT_EXPECTED_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class ExportEveryColumnTest : public ExportTest
{
};

TEST_P(ExportEveryColumnTest, FileIsTheExpectedOneToTheByte)
{
    const QHash<QString, QString> onePacket{{"LURIEN_EXPORT_PACKET_ROWS", "100000"},
                                            {"LURIEN_EXPORT_WORKERS", "1"}};
    const QHash<QString, QString> smallPackets{{"LURIEN_EXPORT_PACKET_ROWS", "2"},
                                               {"LURIEN_EXPORT_WORKERS", "3"}};
    const QList<EveryColumnCase> cases{
        {"comma", nullptr, {}}, {"comma", nullptr, onePacket}, {"comma", nullptr, smallPackets},
        {"tab", "tab", {}},     {"tab", "tab", smallPackets},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const EveryColumnCase &testCase = cases.at(i);
        // Both engines give the same file.
        const QString expectedName =
            QStringLiteral("every-column-%1.txt").arg(QString::fromLatin1(testCase.name));
        SCOPED_TRACE(expectedName.toStdString() + " with " +
                     QStringList(testCase.environment.values()).join(u' ').toStdString());
        const QString out = outPath(QStringLiteral("%1-%2").arg(i).arg(expectedName));
        QStringList arguments = programArguments(demoOptions(server(), everyColumnDate, out));
        if (testCase.separator)
            arguments << "--separator" << QString::fromLatin1(testCase.separator);
        const ProgramResult result =
            runProgram(arguments, testserver::demoPassword, testCase.environment);

        EXPECT_EQ(result.exitCode, 1) << "the non-numeric identifier is a row error";
        EXPECT_TRUE(result.standardOutput.contains("Errores: 1\n"))
            << result.standardOutput.toStdString();
        const QByteArray expected = expectedBytes(expectedName);
        EXPECT_FALSE(expected.isEmpty()) << "no expected file " << expectedName.toStdString();
        EXPECT_TRUE(fileBytes(out) == expected)
            << "the file differs from the expected one; it is kept at " << out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportEveryColumnTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testdb::dialectName);

} // namespace

} // namespace exporttest
