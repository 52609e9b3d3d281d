// Every program answers --help and --version with exit status 0, with or
// without a display, and says nothing about unknown options.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace
{

// Starts each program as a child process with one informational option and checks how it ended and
// what it printed. A case carries the test's name, the executable, the option and a text the
// answer must hold; the suite at the end supplies the cases to the single test body.
struct CasoPrograma {
    const char *nombre;
    const char *ejecutable;
    const char *argumento;
    const char *esperado; // text the answer holds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failure would show the case as raw bytes.
void PrintTo(const CasoPrograma &c, std::ostream *os)
{
    *os << c.nombre;
}

class ProgramInformation : public ::testing::TestWithParam<CasoPrograma>
{
};

TEST_P(ProgramInformation, AnswersWithoutADisplayAndEndsWithZero)
{
    const CasoPrograma &caso = GetParam();
    // A copy: the removals below reach the child process and leave the test's own environment
    // alone.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QString::fromLatin1(variable));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.start(QString::fromUtf8(caso.ejecutable), {QString::fromLatin1(caso.argumento)});
    // False when the program cannot start or takes over 30 seconds; the checks below need a
    // finished process.
    ASSERT_TRUE(programa.waitForFinished(30000)) << caso.ejecutable;
    const QString salida = QString::fromUtf8(programa.readAllStandardOutput());
    const QString errores = QString::fromUtf8(programa.readAllStandardError());
    // Checked along with the exit code because that code means nothing after a crash.
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit) << errores.toStdString();
    EXPECT_EQ(programa.exitCode(), 0) << errores.toStdString();
    EXPECT_TRUE(salida.contains(QString::fromUtf8(caso.esperado))) << salida.toStdString();
    // The stem covers both "desconocido" and "desconocida", on either output stream.
    EXPECT_FALSE((salida + errores).contains(QStringLiteral("desconocid")))
        << (salida + errores).toStdString();
}

// Version texts stop after "1." so that a new minor version passes. The lambda turns `nombre` into
// the test name, so each must be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Programas, ProgramInformation,
    ::testing::Values(
        CasoPrograma{"ExportHelp", LURIEN_EXPORT_EXE, "--help", "lurien-export --server"},
        CasoPrograma{"ExportVersion", LURIEN_EXPORT_EXE, "--version", "lurien-export 1."},
        CasoPrograma{"ServerHelp", LURIEN_APPSERVER_EXE, "--help", "lurien-appserver --db URL"},
        CasoPrograma{"ServerVersion", LURIEN_APPSERVER_EXE, "--version", "lurien-appserver 1."},
        CasoPrograma{"MenuHelp", LURIEN_MENU_EXE, "--help", "--server"},
        CasoPrograma{"MenuVersion", LURIEN_MENU_EXE, "--version", "lurien-menu 1."}),
    [](const auto &info) { return std::string(info.param.nombre); });

} // namespace
