#pragma once
// TPBJustOne: the single-instance guard of a process form. On creation it
// registers the running copy of the program (per user and per program) and
// counts the copies registered and still alive. Up to two run side by side;
// a third asks the newest other copy to bring its window to the front and
// ends the program at once.
//
// A copy is registered as a local socket in a folder only its user can
// reach: $XDG_RUNTIME_DIR/lurien-instancias/<program key>/, or
// <temp>/lurien-<uid>-instancias/<program key>/ when there is no runtime
// folder.
// The program key is a digest of the executable's path and the application
// title (16 hex digits). A socket nobody answers on is a copy that died: it is removed and not
// counted. The socket also receives the request to raise the window.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

struct TPBJustOneOpciones {
    // Folder of the registrations; empty: the per-user, per-program default.
    QString Carpeta;
    // Ends the program; empty: at once, without running anything more.
    std::function<void()> Terminar;
};

class TPBJustOne : public QObject
{
    Q_OBJECT
public:
    explicit TPBJustOne(QObject *AOwner = nullptr);
    TPBJustOne(QObject *AOwner, const TPBJustOneOpciones &pOpciones);
    // Removes the registration.
    ~TPBJustOne() override;

    // The default folder of the registrations of this program and user.
    static QString CarpetaDelPrograma(const QObject *pContexto = nullptr);

    // Copies found alive at creation, this one included; 0 when there was no
    // safe folder to register in (the copy then runs unguarded).
    int InstanciasEncontradas() const { return FInCantidad; }
    // The registration of the other copy asked to come forward ("" if none).
    QString InstanciaRecordada() const { return FStRecordada; }
    // This copy's registration (its socket path); "" when none could be made.
    QString Registro() const;

    // Brings the owner's window (or its active modal dialog) to the front,
    // restoring it when minimised: what another copy asks for.
    void ActivarVentana();

private:
    void Registrar(const QString &pStCarpeta);
    void ContarInstancias(const QString &pStCarpeta);
    void PedirActivacion() const;
    void AtenderMensaje();

    QLocalServer *FServidor = nullptr;
    int FInCantidad = 0;
    QString FStRecordada;
};
