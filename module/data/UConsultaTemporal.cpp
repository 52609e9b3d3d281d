/*
 * Repoints a client data set at a provider and derives its parameters from the new statement,
 * without opening it.
 */
#include "data/UConsultaTemporal.h"

#include "db/Params.h"

void PrepararConsultaTemporal(db::ClientDataSet &pCds, db::AppServer *pServidor,
                              const QString &pStProveedor, const QString &pStSql)
{
    pCds.close();
    pCds.setRemoteServer(pServidor);
    pCds.setProviderName(pStProveedor);
    pCds.setCommandText(pStSql);
    pCds.params().parseSql(pStSql);
}
