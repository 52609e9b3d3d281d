// Every program answers --help and --version with exit status 0, with or
// without a display, and says nothing about unknown options; the menu's help
// is Spanish on an English machine.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace
{

// One run of a program with a single argument. The members point to string literals, so the cases
// can be copied freely and stay valid for the whole test run.
struct CasoPrograma {
    const char *nombre;
    const char *ejecutable;
    const char *argumento;
    const char *esperado; // text the answer holds
};

// GoogleTest finds this function through the type's namespace and prints a failed case by its
// name. Without it the report would show the struct's raw bytes, which are only pointer values.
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
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // With these three gone Qt has neither a display nor a platform chosen for it, so a program
    // that had to open its display before answering would fail here.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QString::fromLatin1(variable));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.start(QString::fromUtf8(caso.ejecutable), {QString::fromLatin1(caso.argumento)});
    // This is false for a program that could not start as well as for one that hangs, so the
    // checks below run only on a finished process.
    ASSERT_TRUE(programa.waitForFinished(30000)) << caso.ejecutable;
    const QString salida = QString::fromUtf8(programa.readAllStandardOutput());
    const QString errores = QString::fromUtf8(programa.readAllStandardError());
    // The exit code means something only after a normal exit, so a crash is told apart first.
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit) << errores.toStdString();
    EXPECT_EQ(programa.exitCode(), 0) << errores.toStdString();
    EXPECT_TRUE(salida.contains(QString::fromUtf8(caso.esperado))) << salida.toStdString();
    // The stem without its ending matches "desconocida" and "desconocido" alike, and both streams
    // are searched because a complaint may go to either.
    EXPECT_FALSE((salida + errores).contains(QStringLiteral("desconocid")))
        << (salida + errores).toStdString();
}

// On a machine in English the menu's help is Spanish, Qt's parts included.
TEST(MenuHelp, IsSpanishOnAnEnglishMachine)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // LANGUAGE and LC_ALL outrank LANG. A Spanish setting of the tester's own must not be what
    // makes the help Spanish.
    entorno.remove(QStringLiteral("LANGUAGE"));
    entorno.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.start(QStringLiteral(LURIEN_MENU_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(programa.waitForFinished(30000));
    const QString salida = QString::fromUtf8(programa.readAllStandardOutput());
    for (const char *texto :
         {"Uso: ", "Opciones:", "-h, --help", "Muestra esta ayuda.", "-v, --version",
          "Muestra la versión del programa.", "Servidor de aplicaciones"})
        EXPECT_TRUE(salida.contains(QString::fromUtf8(texto))) << texto << "\n"
                                                               << salida.toStdString();
    // Words from the English texts of Qt's own option parser. One of them in the answer means that
    // its translation was not in use.
    for (const char *ingles : {"Usage", "Options:", "Displays"})
        EXPECT_FALSE(salida.contains(QString::fromUtf8(ingles))) << salida.toStdString();
}

// Each name becomes the end of a test's name, so it must be unique and hold only letters and
// digits. The version texts stop after "1." to let the later numbers change.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramInformation,
    ::testing::Values(
        CasoPrograma{"ExportHelp", LURIEN_EXPORT_EXE, "--help", "--server EQUIPO[:PUERTO]"},
        CasoPrograma{"ExportVersion", LURIEN_EXPORT_EXE, "--version", "lurien-export 1."},
        CasoPrograma{"ServerHelp", LURIEN_APPSERVER_EXE, "--help", "lurien-appserver --db URL"},
        CasoPrograma{"ServerVersion", LURIEN_APPSERVER_EXE, "--version", "lurien-appserver 1."},
        CasoPrograma{"MenuHelp", LURIEN_MENU_EXE, "--help", "--server"},
        CasoPrograma{"MenuVersion", LURIEN_MENU_EXE, "--version", "lurien-menu 1."}),
    [](const auto &info) { return std::string(info.param.nombre); });

} // namespace
