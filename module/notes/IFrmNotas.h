#pragma once
// What the notes button asks of the notes window: list the notes of a context
// modally, and tell without showing anything whether notes are in scope. The
// window registers how it is made; until then the button cannot open notes.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class SDCOMConnection;

class IFrmNotas
{
public:
    virtual ~IFrmNotas() = default;

    // Shows the notes in scope modally.
    virtual void PGenerarNotas(QObject *pOwner, SDCOMConnection *pDCServidor,
                               const QString &pCodigoUsuario, const QString &pNombreForma,
                               const QString &pTituloForma, const QString &pNombreCampo,
                               const QString &pTituloCampo, const QString &pTemaCampo) = 0;
    // Whether notes are in scope; nothing is shown.
    virtual bool PExistenNotas(QObject *pOwner, SDCOMConnection *pDCServidor,
                               const QString &pCodigoUsuario, const QString &pNombreForma,
                               const QString &pNombreCampo, const QString &pTemaCampo,
                               const QString &pAliasName) = 0;
};

// Makes a notes window owned by pOwner.
using TFabricaFrmNotas = std::function<std::unique_ptr<IFrmNotas>(QObject *pOwner)>;

// Installs how notes windows are made (an empty function removes it).
void RegistrarFabricaFrmNotas(TFabricaFrmNotas pFabrica);
// A notes window from the installed maker; raises an error when none is
// installed or it makes none.
std::unique_ptr<IFrmNotas> CrearFrmNotas(QObject *pOwner);

// The notes window of the operation in progress, nullptr between operations.
extern IFrmNotas *gFrmNotas;
