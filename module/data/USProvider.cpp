/*
 * Registers SProvider as a component; GenerarAuditoria has an empty body, so Applied stays as
 * passed in.
 */
#include "data/USProvider.h"

#include "db/ComponentRegistry.h"

DB_REGISTER_COMPONENT(SProvider);

SProvider::SProvider(QObject *owner) : db::Provider(owner) {}

void SProvider::GenerarAuditoria(db::Provider &, db::DataSet &, db::DataSet &, db::UpdateKind,
                                 bool &)
{
}
