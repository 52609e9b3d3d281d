// The process form shell embedded in the menu's frame, as a program of the
// suite, against the real application server: it opens its own session with
// what the menu hands it, takes the launch text the menu left, and ends the
// menu's loop when its start is refused.

#include "EntryArgumentsFor.h"
#include "MenuWindow.h"
#include "ModuleFrame.h"

#include "EngineTest.h"
#include "RemoteSession.h"
#include "TestDatabases.h"

#include "ZOpParams.h"

#include "rtl/BStr.h"
#include "rtl/DynLib.h"
#include "ui/MessageScript.h"
#include "wire/RemoteHostLogin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

using namespace testserver;

const QString kStPrograma = QStringLiteral("ZGnProcePrueba.dll");

// The registrations of running copies, the suite root and the registry
// store of this test process, in a scratch folder.
class EntornoMenu
{
public:
    EntornoMenu()
    {
        const QString lStRun = m_carpeta.filePath(QStringLiteral("run"));
        QDir().mkpath(lStRun);
        QFile::setPermissions(lStRun, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", lStRun.toLocal8Bit());
        qputenv("LURIEN_ROOT", m_carpeta.filePath(QStringLiteral("Lurien")).toLocal8Bit());
        qputenv("LURIEN_REGISTRY_FILE",
                m_carpeta.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
    }

private:
    QTemporaryDir m_carpeta;
};

// What the launch library holds now.
QString TextoLanzamiento()
{
    rtl::DynLib lLibreria = rtl::DynLib::load(QStringLiteral("ZOpParams.dll"));
    rtl::BSTR lStTexto = nullptr;
    lLibreria.resolveAs<TGetParams>("GetParams")(&lStTexto);
    const std::unique_ptr<char16_t, rtl::BStrDeleter> lLiberar(lStTexto);
    return rtl::bstrToQString(lStTexto);
}

QString TextoDe(const QWidget *pVentana, const char *pStNombre)
{
    const auto *lEtiqueta = pVentana->findChild<QLabel *>(QString::fromLatin1(pStNombre));
    return lEtiqueta ? lEtiqueta->text() : QStringLiteral("<no label>");
}

class MenuShellTest : public EngineTest
{
protected:
    // The menu of a user logged in on the test server, shown.
    std::unique_ptr<host::MenuWindow> Menu(const QString &pStUsuario)
    {
        m_opciones.server = server().computerName();
        m_opciones.user = pStUsuario;
        m_opciones.companyAndType = QStringLiteral("1C");
        m_sesion = wire::remoteHostLogin(server().computerName(), pStUsuario, demoPassword);
        auto lMenu = std::make_unique<host::MenuWindow>(m_opciones, m_sesion);
        lMenu->show();
        return lMenu;
    }
    // Opens the shell in the menu's frame with what the menu hands a program.
    void Abrir(host::MenuWindow &pMenu)
    {
        pMenu.programFrame()->open(kStPrograma, host::entryArgumentsFor(m_opciones, m_sesion));
    }

    host::MenuOptions m_opciones;
    wire::HostSession m_sesion;

    EntornoMenu m_entorno;
    ui::MessageScript m_guion;
};

TEST_P(MenuShellTest, TheEmbeddedShellOpensItsSessionAtItsStoredSize)
{
    const std::unique_ptr<host::MenuWindow> lMenu = Menu(QStringLiteral("DEMOC"));
    Abrir(*lMenu);
    QApplication::processEvents();
    host::ModuleFrame &lMarco = *lMenu->programFrame();

    QWidget *lForma = lMarco.programWindow();
    ASSERT_NE(lForma, nullptr);
    EXPECT_STREQ(lForma->metaObject()->className(), "TFrmFormaProcesos");
    EXPECT_EQ(lForma->parentWidget(), &lMarco);
    EXPECT_EQ(lForma->size(), QSize(674, 477));
    EXPECT_TRUE(m_guion.messages().isEmpty());
    EXPECT_TRUE(m_guion.modals().isEmpty());
    // The menu left the program's name; the shell took it.
    EXPECT_EQ(TextoLanzamiento(), QString());

    const auto *lEmpresas = lForma->findChild<QComboBox *>(QStringLiteral("cmbEmpresa"));
    ASSERT_NE(lEmpresas, nullptr);
    EXPECT_EQ(lEmpresas->count(), 2);
    EXPECT_TRUE(TextoDe(lForma, "pnlUsuario").endsWith(":DEMOC"));
    EXPECT_EQ(TextoDe(lForma, "pnlPrograma"), "ZOrvalt");
    EXPECT_EQ(TextoDe(lForma, "pnlEmpresa"), lEmpresas->currentText());

    if (GetParam() == suitedb::Dialect::Sqlite) {
        const QString lStCarpeta =
            QDir(qEnvironmentVariable("LURIEN_BINARY_DIR", QCoreApplication::applicationDirPath() +
                                                               QStringLiteral("/..")))
                .filePath(QStringLiteral("screenshots"));
        ASSERT_TRUE(QDir().mkpath(lStCarpeta));
        EXPECT_TRUE(lMenu->grab().save(
            QDir(lStCarpeta).filePath(QStringLiteral("TFrmFormaProcesos-lurien-menu.png"))));
    }

    lMenu->closeProgram();
    EXPECT_FALSE(lMarco.isLoaded());
}

TEST_P(MenuShellTest, ARefusedStartEndsTheMenusLoopAndTheProgramUnloadsCleanly)
{
    // A type C user without rights letters may not run the program.
    const CommandResult lAlta = server().run(
        {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("MENUSIN"),
         QStringLiteral("--name"), QStringLiteral("Sin derechos"), QStringLiteral("--company"),
         QStringLiteral("1"), QStringLiteral("--type"), QStringLiteral("C"),
         QStringLiteral("--rights"), QString(), QStringLiteral("--password-stdin")},
        (demoPassword + u'\n').toUtf8());
    ASSERT_EQ(lAlta.exitCode, 0) << lAlta.standardError.toStdString();

    const std::unique_ptr<host::MenuWindow> lMenu = Menu(QStringLiteral("MENUSIN"));
    host::ModuleFrame &lMarco = *lMenu->programFrame();
    bool lBoVencido = false;
    QTimer::singleShot(0, lMenu.get(), [&] { Abrir(*lMenu); });
    // The time limit goes with the test when the loop ends in time.
    QTimer lLimite;
    lLimite.setSingleShot(true);
    QObject::connect(&lLimite, &QTimer::timeout, [&lBoVencido] {
        lBoVencido = true;
        QCoreApplication::quit();
    });
    lLimite.start(10000);
    QCoreApplication::exec();

    EXPECT_FALSE(lBoVencido);
    ASSERT_EQ(m_guion.messages().size(), 1);
    EXPECT_EQ(m_guion.messages().at(0).text,
              "El Usuario No Tiene Permiso Para Acceder Al Programa");
    // Quitting closes the menu's window, which unloads the program.
    EXPECT_FALSE(lMarco.isLoaded());
    EXPECT_EQ(lMarco.programWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, MenuShellTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
