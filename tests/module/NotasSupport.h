#pragma once
// What the notes tests share: the module's own connection to the shared test
// server, logged in as a user, and statements on the server's database.

#include "ServerProcess.h"

#include "data/USDCOMConnection.h"
#include "mail/AttachmentReader.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace notastest
{

// Connected to the DCOM-mode server object and logged in on company 1.
std::unique_ptr<SDCOMConnection> Conectar(testserver::ServerProcess &pServidor,
                                          const QString &pStUsuario,
                                          const QString &pStClave = testserver::demoPassword);

// Runs a statement with its values on the server's database (a failure
// fails the test).
void Ejecutar(testserver::ServerProcess &pServidor, const QString &pStSql,
              const QVariantList &pValores = {});
// The first column of the first row of a query; an invalid value when none.
QVariant Consultar(testserver::ServerProcess &pServidor, const QString &pStSql,
                   const QVariantList &pValores = {});

// While it lives, every attachment opens as a device of the size given whose
// reading fails: with std::bad_alloc (a process out of memory) or with a
// read error (a disk that fails midway).
class AdjuntosQueFallan
{
public:
    enum class Falla { SinMemoria, Lectura };
    AdjuntosQueFallan(Falla pFalla, qint64 pInTamano);
    ~AdjuntosQueFallan();
    // The paths the mail code opened, in order.
    const QStringList &abiertos() const { return m_abiertos; }

private:
    mail::AttachmentOpener m_anterior;
    QStringList m_abiertos;
};

} // namespace notastest
