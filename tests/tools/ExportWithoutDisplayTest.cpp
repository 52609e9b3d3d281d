// lurien-export on a server without a display: the program loads no library
// of the display stack, and an export runs whatever the environment says of
// displays and platform plugins.
#include "ExportFixture.h"

#include "TestDatabases.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace exporttest
{

namespace
{

// The libraries the loader maps for the program, by file name, as ldd
// resolves them (every dependency of every dependency).
QStringList loadedLibraries(const QString &program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        return {};
    QStringList names;
    static const QRegularExpression separator(QStringLiteral("\\s+"));
    const QString output = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.trimmed().split(separator);
        names << QFileInfo(words.first()).fileName();
        if (line.contains(QStringLiteral("not found")))
            names << QStringLiteral("not found: ") + words.first();
    }
    return names;
}

TEST(ExportWithoutDisplay, LoadsNoLibraryOfTheDisplayStack)
{
    const QStringList libraries = loadedLibraries(QStringLiteral(LURIEN_EXPORT_EXE));
    // What the run does need is there: the reading of ldd's answer works.
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Core.so.6")))
        << libraries.join(u' ').toStdString();
    ASSERT_TRUE(libraries.contains(QStringLiteral("liblurienDb.so")));
    // Qt's GUI and widget modules, the X, XCB, Wayland and GL client
    // libraries, and the platform's own libraries built on them.
    const QStringList displayStack{
        "libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6OpenGL", "libX",
        "libxcb",    "libxkbcommon",  "libwayland",         "libGL",        "libEGL",
        "libOpenGL", "liblurienUi",   "liblurienReport"};
    for (const QString &library : libraries) {
        EXPECT_FALSE(library.startsWith(QStringLiteral("not found"))) << library.toStdString();
        for (const QString &prefix : displayStack)
            EXPECT_FALSE(library.startsWith(prefix)) << library.toStdString();
    }
}

class ExportWithoutDisplayTest : public ExportTest
{
};

// A scheduler's environment has no display; it may still name a platform
// plugin (a desktop session's QT_QPA_PLATFORM=xcb) that cannot start there.
// Either way the run writes the same file as a run under the tests' own
// platform.
TEST_P(ExportWithoutDisplayTest, RunsWithoutADisplayOrAPlatformPlugin)
{
    const QString reference = outPath(QStringLiteral("reference.csv"));
    const ProgramResult referenceRun =
        runProgram(programArguments(demoOptions(server(), cleanRowsDate, reference)));
    ASSERT_EQ(referenceRun.exitCode, 0) << referenceRun.standardError.toStdString();

    struct Case {
        const char *file;
        QHash<QString, QString> set;
        QStringList unset;
    };
    const QStringList displays{"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    const QList<Case> cases{
        {"no-platform.csv", {}, displays + QStringList{"QT_QPA_PLATFORM"}},
        {"xcb-platform.csv", {{"QT_QPA_PLATFORM", "xcb"}}, displays},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString out = outPath(QString::fromLatin1(c.file));
        const ProgramResult result =
            runProgram(programArguments(demoOptions(server(), cleanRowsDate, out)),
                       testserver::demoPassword, c.set, c.unset);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardOutput.startsWith("Proceso terminado exitosamente\n"))
            << result.standardOutput.toStdString();
        EXPECT_EQ(fileBytes(out), fileBytes(reference));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportWithoutDisplayTest,
                         ::testing::Values(suitedb::Dialect::Sqlite), testsupport::engineName);

} // namespace

} // namespace exporttest
