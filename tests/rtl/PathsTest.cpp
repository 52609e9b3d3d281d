/*
 * Checks how Windows-style paths of the suite are turned into native paths below its root folder,
 * and how names are matched to the spelling on disk. The fixture builds a small tree with mixed
 * case in a temporary folder and points LURIEN_ROOT at it, so suitePath works there rather than in
 * the user's own folder. resolveCaseInsensitive is also tested by itself, and suiteRoot with and
 * without the variable.
 */
#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "rtl/Exception.h"
#include "rtl/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rtl;

namespace
{

class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("Version")));
        ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("consultas/TFrmOrvalt")));
        touch(QStringLiteral("Version/Textos.ini"));
        touch(QStringLiteral("consultas/TFrmOrvalt/SQL001.zqb"));
    }

    QString root() const { return dir.path(); }
    QString under(const char *relative) const
    {
        // An empty text stands for the root itself and must not add a slash.
        return relative[0] ? root() + u'/' + QString::fromUtf8(relative) : root();
    }
    void touch(const QString &relative) const
    {
        QFile file(root() + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Must stay declared before env: members are initialised in this order, and env takes its
    // value from dir.path().
    QTemporaryDir dir;
    ScopedEnvironment env{"LURIEN_ROOT", dir.path().toUtf8()};
};

TEST_F(PathsTest, MapsSuitePathsBelowTheRootResolvingCase)
{
    // Case is corrected component by component up to the first one that does not exist: Consultas
    // becomes consultas, but TFrmNueva and what follows stay as given. In "Version\..\..\..\x" the
    // first ".." cancels Version and the other two have no effect at the root, leaving "x".
    const struct {
        const char *windowsPath;
        const char *expected; // below the root
    } cases[] = {
        {"c:\\Lurien\\Version\\Textos.ini", "Version/Textos.ini"},
        {"C:\\LURIEN\\VERSION\\TEXTOS.INI", "Version/Textos.ini"},
        {"c:\\lurien\\version\\textos.ini", "Version/Textos.ini"},
        {"C:\\LURIEN\\Consultas\\TFRMORVALT\\sql001.ZQB", "consultas/TFrmOrvalt/SQL001.zqb"},
        // Missing components keep their spelling from the first missing one on.
        {"c:\\Lurien\\Consultas\\TFrmNueva\\SQL001.zqb", "consultas/TFrmNueva/SQL001.zqb"},
        {"c:\\Lurien\\Version\\help.ini", "Version/help.ini"},
        {"c:/Lurien/Version/", "Version"},
        {"c:\\Lurien", ""},
        {"c:\\Lurien\\", ""},
        {"\\Lurien\\Version\\Textos.ini", "Version/Textos.ini"},
        {"Version\\Textos.ini", "Version/Textos.ini"},
        {"c:\\Lurien\\.\\Version\\\\Textos.ini", "Version/Textos.ini"},
        // ".." never climbs above the root.
        {"c:\\Lurien\\..\\..\\etc\\passwd", "etc/passwd"},
        {"c:\\Lurien\\Version\\..\\..\\..\\x", "x"},
        {"..\\..\\x", "x"},
        {"c:\\Lurien\\Version\\..\\consultas", "consultas"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(suitePath(QString::fromUtf8(c.windowsPath)), under(c.expected)) << c.windowsPath;
}

TEST_F(PathsTest, RefusesPathsOutsideTheSuitesRoot)
{
    // "c:\Lurien2" begins with the same letters as the root but is another folder, so whole
    // components must be compared.
    for (const char *path : {"d:\\datos\\x.txt", "c:\\Windows\\win.ini", "c:\\Lurien2\\x",
                             "\\\\servidor\\recurso\\x", "c:Lurien\\x", "c:", "\\Windows"}) {
        EXPECT_THROW(suitePath(QString::fromUtf8(path)), InOutError) << path;
    }
}

TEST_F(PathsTest, KeepsNativeAbsolutePathsResolvingTheirCase)
{
    EXPECT_EQ(suitePath(root() + QStringLiteral("/VERSION/textos.INI")),
              under("Version/Textos.ini"));
    // A native path that does not exist comes back unchanged instead of raising an error.
    EXPECT_EQ(suitePath(QStringLiteral("/no/existe/Nada")), QStringLiteral("/no/existe/Nada"));
}

TEST_F(PathsTest, ExactNameWinsOverACaseInsensitiveMatch)
{
    // Adds a second folder that differs from Version in case alone, which needs a case-sensitive
    // file system.
    ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("version")));
    EXPECT_EQ(resolveCaseInsensitive(root() + QStringLiteral("/version")), under("version"));
    EXPECT_EQ(resolveCaseInsensitive(root() + QStringLiteral("/Version/textos.ini")),
              under("Version/Textos.ini"));
}

TEST_F(PathsTest, ResolvesRelativePathsFromTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is put back at the end for later
    // tests.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(under("Version")));
    EXPECT_EQ(resolveCaseInsensitive(QStringLiteral("TEXTOS.ini")), QStringLiteral("Textos.ini"));
    // "a" does not exist; "a/.." is cancelled as text, without looking at the disk.
    EXPECT_EQ(resolveCaseInsensitive(QStringLiteral("./a/../TEXTOS.ini")),
              QStringLiteral("Textos.ini"));
    EXPECT_EQ(resolveCaseInsensitive(QStringLiteral("../CONSULTAS/tfrmorvalt")),
              QStringLiteral("../consultas/TFrmOrvalt"));
    EXPECT_EQ(resolveCaseInsensitive(QStringLiteral(".")), QStringLiteral("."));
    QDir::setCurrent(previous);
}

TEST(SuiteRootTest, DefaultsToLurienInTheHomeFolder)
{
    QTemporaryDir home;
    ScopedEnvironment homeEnv("HOME", home.path().toUtf8());
    // The variable takes precedence over the home folder, so it must be absent for the default to
    // show.
    auto rootEnv = ScopedEnvironment::unset("LURIEN_ROOT");
    EXPECT_EQ(suiteRoot(), home.path() + QStringLiteral("/Lurien"));
    // The trailing slash is dropped, and the folder does not have to exist.
    ScopedEnvironment trailing("LURIEN_ROOT", home.path().toUtf8() + "/raiz/");
    EXPECT_EQ(suiteRoot(), home.path() + QStringLiteral("/raiz"));
}

} // namespace
