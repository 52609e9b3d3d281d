// The bytes of the export file for rows that reach every column of the line
// and its edges, compared with files kept beside this test: on either
// engine and with either separator, the file is the expected one to the
// byte.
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
    const QList<EveryColumnCase> cases{{"comma", nullptr}, {"tab", "tab"}};
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const EveryColumnCase &testCase = cases.at(i);
        // Both engines give the same file.
        const QString expectedName =
            QStringLiteral("every-column-%1.txt").arg(QString::fromLatin1(testCase.name));
        SCOPED_TRACE(expectedName.toStdString());
        const QString out = outPath(QStringLiteral("%1-%2").arg(i).arg(expectedName));
        QStringList arguments = programArguments(demoOptions(server(), everyColumnDate, out));
        if (testCase.separator)
            arguments << "--separator" << QString::fromLatin1(testCase.separator);
        const ProgramResult result = runProgram(arguments);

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
                         testsupport::engineName);

} // namespace

} // namespace exporttest
