#pragma once
// A client data set used for one statement against a provider of the
// application server: pointed at the provider with the statement and its
// parameters, opened, read and closed again, also when the reading fails.

#include "db/AppServer.h"
#include "db/ClientDataSet.h"

#include <QString>

// Closes the data set and points it at the provider with a new statement and
// the statement's parameters (those it had keep their types).
void PrepararConsultaTemporal(db::ClientDataSet &pCds, db::AppServer *pServidor,
                              const QString &pStProveedor, const QString &pStSql);

// Opens the data set, hands it to `pLectura` and closes it, also after an error.
template <typename TDataSet, typename Lectura> auto LeerYCerrar(TDataSet &pCds, Lectura pLectura)
{
    struct Cierre {
        TDataSet &cds;
        ~Cierre() { cds.close(); }
    } lCierre{pCds};
    pCds.open();
    return pLectura(pCds);
}
