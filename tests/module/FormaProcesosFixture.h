#pragma once
// The process form shell as the host starts it: the session values of an
// entry call, a form of the module's application shown with a message
// script that answers and records every box and window. Every test program
// process registers its copies in a folder of its own, and keeps its suite
// root and registry store in a scratch folder.

#include "framework/forms/UGnProce.h"

#include "FrmNotasVacia.h"
#include "entry/COrvalt.h"
#include "export/IdentidadServidores.h"
#include "framework/UGnSesion.h"
#include "notes/IFrmNotas.h"

#include "EngineTest.h"
#include "TestDatabases.h"

#include "ui/Application.h"
#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <ostream>

// Readable texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace formaprocesos
{

// Scratch folders for what the form writes outside the database.
class EntornoForma
{
public:
    EntornoForma()
    {
        m_anteriores = {{"XDG_RUNTIME_DIR", qgetenv("XDG_RUNTIME_DIR")},
                        {"LURIEN_ROOT", qgetenv("LURIEN_ROOT")},
                        {"LURIEN_REGISTRY_FILE", qgetenv("LURIEN_REGISTRY_FILE")}};
        qputenv("XDG_RUNTIME_DIR", m_carpeta.filePath(QStringLiteral("run")).toLocal8Bit());
        QDir().mkpath(m_carpeta.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_carpeta.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        qputenv("LURIEN_ROOT", Raiz().toLocal8Bit());
        QDir().mkpath(Raiz());
        qputenv("LURIEN_REGISTRY_FILE",
                m_carpeta.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
    }
    ~EntornoForma()
    {
        for (const auto &[nombre, valor] : m_anteriores)
            if (valor.isEmpty())
                qunsetenv(nombre);
            else
                qputenv(nombre, valor);
    }
    QString Raiz() const { return m_carpeta.filePath(QStringLiteral("Lurien")); }
    QString Archivo(const QString &pStNombre) const { return m_carpeta.filePath(pStNombre); }

private:
    QTemporaryDir m_carpeta;
    std::vector<std::pair<const char *, QByteArray>> m_anteriores;
};

// The session values the host's entry call leaves for a user.
inline void AsignarEntrada(const QString &pStServidor, const QString &pStSesionMenu,
                           const QString &pStUsuario, const QString &pStEmpresaTipo)
{
    gStTipoConexion = QStringLiteral("DCOM");
    gStServidor = pStServidor;
    gStSesionMenu = pStSesionMenu;
    gStUsuarioMenu = pStUsuario;
    gStDatoSesion = QStringLiteral("EQUIPO;usuario");
    gStEmpresaTipo = pStEmpresaTipo;
    gStCondicion.clear();
    gStVersionCliente = QStringLiteral("1.0.0");
    gStFechaCliente = QStringLiteral("24/12/2026");
    gStServerGUID = QString::fromUtf16(kStServerGUID);
    gStServerName = QString::fromUtf16(kStServerName);
    gStServerGUIDNet = QString::fromUtf16(kStServerGUIDNet);
    gStServerNameNet = QString::fromUtf16(kStServerNameNet);
    gStPublicKeyToken = QString::fromUtf16(kStPublicKeyToken);
    gStPrograma = QStringLiteral("ZOrvalt");
    gStUsuario.clear();
    gStCodEmpr.clear();
    gStCodEmprInicial.clear();
    gStTipoUsuario.clear();
}

// A shell that opens no session when shown, for the handlers that need
// none.
class TFrmSinSesion : public TFrmFormaProcesos
{
public:
    void FormCreate() override {}
};

// A shell form of its own application, not yet shown.
class FormaProcesosBase
{
protected:
    explicit FormaProcesosBase(bool pBoConSesion = true) : m_boConSesion(pBoConSesion)
    {
        gStPrograma = QStringLiteral("ZOrvalt");
        RegistrarFabricaFrmNotas([](QObject *) -> std::unique_ptr<IFrmNotas> {
            return std::make_unique<FrmNotasVacia>();
        });
        Reiniciar();
    }
    ~FormaProcesosBase()
    {
        Liberar();
        RegistrarFabricaFrmNotas({});
    }

    // A new application with a new form and a new script.
    void Reiniciar()
    {
        Liberar();
        m_guion = std::make_unique<ui::MessageScript>();
        m_aplicacion = std::make_unique<ui::Application>();
        if (m_boConSesion)
            m_forma = m_aplicacion->createForm<TFrmFormaProcesos>();
        else
            m_forma = m_aplicacion->createForm<TFrmSinSesion>();
    }

    // Shown and active, as the menu's frame shows it to the user.
    void Mostrar()
    {
        m_forma->show();
        m_forma->activateWindow();
        // A refused start may close the form before it is ever active.
        (void)QTest::qWaitForWindowActive(m_forma, 1000);
    }

    // The texts of the message boxes shown so far.
    QStringList Mensajes() const
    {
        QStringList lArTextos;
        for (const ui::ShownMessage &lMensaje : m_guion->messages())
            lArTextos << lMensaje.text;
        return lArTextos;
    }

    EntornoForma m_entorno;
    std::unique_ptr<ui::MessageScript> m_guion;
    std::unique_ptr<ui::Application> m_aplicacion;
    QPointer<TFrmFormaProcesos> m_forma;

    // Whether the form opens the session when shown.
    bool m_boConSesion;

private:
    void Liberar()
    {
        // A refused start asks the event loop to quit: that request goes
        // before anything else runs a loop.
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
        m_aplicacion.reset();
        m_guion.reset();
    }
};

// Per engine, against the shared server process.
class FormaProcesosServidorTest : public testserver::EngineTest, protected FormaProcesosBase
{
protected:
    // The entry of a user of the demo data (password of the demo users).
    void Entrada(const QString &pStUsuario, const QString &pStEmpresaTipo)
    {
        AsignarEntrada(server().computerName(), testserver::hostSession(server(), pStUsuario),
                       pStUsuario, pStEmpresaTipo);
    }
};

} // namespace formaprocesos
