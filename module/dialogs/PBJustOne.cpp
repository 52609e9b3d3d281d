/*
 * Limits how many copies of the program one user runs, with local sockets in a folder as the
 * register of live copies. The constructor does the work in a fixed order: check the folder,
 * listen on a socket there, count the sockets that answer and, when there are more than two, send
 * a message to the newest other copy and end the process. A copy that stays keeps listening, and a
 * message arriving there raises its window. The folder is what the processes share.
 */
#include "dialogs/PBJustOne.h"

#include "ui/Application.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

const QByteArray kMensajeActivar = QByteArrayLiteral("ACTIVAR\n");
// Upper limit for each single wait, in milliseconds. The count tries one socket after another, so
// several silent copies add up their waits.
constexpr int kEsperaSocketMs = 2000;
constexpr int kCopiasPermitidas = 2;
constexpr QFile::Permissions kSoloPropietario =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

std::atomic<int> gInSecuenciaRegistro{0};

// A folder for this user only: created when missing, refused when it is a
// link or belongs to someone else.
bool CarpetaPrivada(const QString &pStCarpeta)
{
    if (!QDir().mkpath(pStCarpeta))
        return false;
    const QFileInfo lInfo(pStCarpeta);
    // isDir follows links, so a link to a folder would pass it; hence the separate link test.
    if (lInfo.isSymLink() || !lInfo.isDir() || lInfo.ownerId() != ::getuid())
        return false;
    // Also narrows a folder that already existed with wider permissions.
    return QFile::setPermissions(pStCarpeta, kSoloPropietario);
}

// Registration names sort in the order the copies started; short, because
// a socket's path is limited to about a hundred bytes.
QString NombreRegistro()
{
    // Zero padding to a fixed width makes text order follow time order. The name takes 11 + 1 + 8
    // + 1 + 4 = 25 characters. The counter tells apart guards made by one process in the same
    // millisecond; masked to 16 bits, it returns to 0000 after ffff.
    return QStringLiteral("%1-%2-%3")
        .arg(QDateTime::currentMSecsSinceEpoch(), 11, 16, QLatin1Char('0'))
        .arg(qint64(::getpid()), 8, 16, QLatin1Char('0'))
        .arg(gInSecuenciaRegistro.fetch_add(1) & 0xffff, 4, 16, QLatin1Char('0'));
}

} // namespace

QString TPBJustOne::CarpetaDelPrograma(const QObject *pContexto)
{
    const QString lStRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString lStBase =
        !lStRuntime.isEmpty() && QFileInfo(lStRuntime).isDir()
            ? QDir(lStRuntime).filePath(QStringLiteral("lurien-instancias"))
            : QDir(QDir::tempPath())
                  .filePath(QStringLiteral("lurien-%1-instancias").arg(::getuid()));
    const ui::Application *lAplicacion =
        pContexto ? ui::Application::forObject(pContexto) : ui::Application::current();
    // The line break keeps path and title apart, so shifting characters from one to the other
    // changes the key. Copies with different titles are counted in different folders.
    const QString lStPrograma =
        ui::Application::exeName() + u'\n' + (lAplicacion ? lAplicacion->title() : QString());
    const QByteArray lClave =
        QCryptographicHash::hash(lStPrograma.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(lStBase).filePath(QString::fromLatin1(lClave.left(16)));
}

TPBJustOne::TPBJustOne(QObject *AOwner) : TPBJustOne(AOwner, TPBJustOneOpciones{}) {}

TPBJustOne::TPBJustOne(QObject *AOwner, const TPBJustOneOpciones &pOpciones) : QObject(AOwner)
{
    const QString lStCarpeta =
        pOpciones.Carpeta.isEmpty() ? CarpetaDelPrograma(AOwner) : pOpciones.Carpeta;
    // The default folder's parent is shared by the user's programs: private too.
    if ((pOpciones.Carpeta.isEmpty() && !CarpetaPrivada(QFileInfo(lStCarpeta).absolutePath())) ||
        !CarpetaPrivada(lStCarpeta))
        return; // nowhere safe to register: this copy runs unguarded
    // Registering comes before counting, so two copies starting together can find each other. If
    // listening fails, the count still goes ahead.
    Registrar(lStCarpeta);
    ContarInstancias(lStCarpeta);
    // With itself and one other the count is 2 and this copy stays; with two others it is 3 and
    // this copy goes on to end.
    if (FInCantidad <= kCopiasPermitidas)
        return;

    PedirActivacion();
    // A copy that ends leaves no registration behind.
    delete FServidor;
    FServidor = nullptr;
    // Here control returns to whoever created the guard, with the object alive but no longer
    // registered.
    if (pOpciones.Terminar) {
        pOpciones.Terminar();
        return;
    }
    // _Exit runs no destructors or exit handlers, which is why the socket was deleted above and
    // the output streams are flushed by hand.
    std::fflush(nullptr);
    std::_Exit(0);
}

TPBJustOne::~TPBJustOne() = default;

QString TPBJustOne::Registro() const
{
    return FServidor ? FServidor->fullServerName() : QString();
}

void TPBJustOne::Registrar(const QString &pStCarpeta)
{
    auto *lServidor = new QLocalServer(this);
    lServidor->setSocketOptions(QLocalServer::UserAccessOption);
    // Giving the full path as server name puts the socket in this folder, and fullServerName then
    // returns the path that the count compares with.
    if (!lServidor->listen(QDir(pStCarpeta).filePath(NombreRegistro()))) {
        delete lServidor;
        return;
    }
    FServidor = lServidor;
    ui::connectGuarded(FServidor, &QLocalServer::newConnection, this, &TPBJustOne::AtenderMensaje);
}

void TPBJustOne::ContarInstancias(const QString &pStCarpeta)
{
    FInCantidad = 0;
    FStRecordada.clear();
    const QDir lCarpeta(pStCarpeta);
    // QDir::System is needed because sockets are listed as system files. With the names sorted,
    // the last live entry is the newest copy, and it is the one left in FStRecordada.
    const QStringList lArRegistros = lCarpeta.entryList(
        QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &lStNombre : lArRegistros) {
        const QString lStRegistro = lCarpeta.filePath(lStNombre);
        if (lStRegistro == Registro()) {
            ++FInCantidad;
            continue;
        }
        QLocalSocket lSocket;
        lSocket.connectToServer(lStRegistro);
        // A copy too busy to answer in time still counts as alive; removing its socket would make
        // it unreachable.
        if (lSocket.waitForConnected(kEsperaSocketMs) ||
            lSocket.error() == QLocalSocket::SocketTimeoutError) {
            ++FInCantidad;
            FStRecordada = lStRegistro;
            lSocket.abort();
        } else {
            QFile::remove(lStRegistro); // a copy that died
        }
    }
    // Without a registration of its own this copy still counts itself.
    if (!FServidor)
        ++FInCantidad;
}

void TPBJustOne::PedirActivacion() const
{
    if (FStRecordada.isEmpty())
        return;
    QLocalSocket lSocket;
    lSocket.connectToServer(FStRecordada);
    // The chosen copy may have ended since the count; the request is then dropped and this copy
    // ends all the same.
    if (!lSocket.waitForConnected(kEsperaSocketMs))
        return;
    lSocket.write(kMensajeActivar);
    lSocket.waitForBytesWritten(kEsperaSocketMs);
    lSocket.disconnectFromServer();
}

void TPBJustOne::AtenderMensaje()
{
    while (QLocalSocket *lCliente = FServidor->nextPendingConnection()) {
        auto lLeer = [this, lCliente] {
            while (lCliente->canReadLine()) {
                // The message is 8 bytes with its line break; the cap of 9 bounds how much of a
                // longer line is taken at once.
                if (lCliente->readLine(kMensajeActivar.size() + 1) == kMensajeActivar)
                    ActivarVentana();
            }
            if (lCliente->bytesAvailable() > kMensajeActivar.size())
                lCliente->abort(); // no message of ours is that long
        };
        ui::connectGuarded(lCliente, &QLocalSocket::readyRead, this, lLeer);
        connect(lCliente, &QLocalSocket::disconnected, lCliente, &QObject::deleteLater);
        // Data that arrived before readyRead was connected may raise no further signal, so it is
        // read once by hand.
        lLeer();
        // A copy that only counted the others may be gone already.
        if (lCliente->state() == QLocalSocket::UnconnectedState && !lCliente->bytesAvailable())
            lCliente->deleteLater();
    }
}

void TPBJustOne::ActivarVentana()
{
    QWidget *lVentana = nullptr;
    if (auto *lPropietario = qobject_cast<QWidget *>(parent()))
        lVentana = lPropietario->window();
    else if (const ui::Application *lAplicacion = ui::Application::forObject(this))
        lVentana = lAplicacion->mainForm() ? lAplicacion->mainForm()->window() : nullptr;
    // An open modal dialog blocks the window behind it, so the dialog is the one to activate.
    QWidget *lEmergente = QApplication::activeModalWidget();
    if (!lEmergente)
        lEmergente = lVentana;
    if (!lEmergente)
        return;
    // Raised first, so that the modal dialog ends up above it.
    if (lVentana)
        lVentana->raise();
    if (lEmergente->isMinimized()) {
        lEmergente->showNormal();
    } else {
        lEmergente->raise();
        lEmergente->activateWindow();
    }
}
