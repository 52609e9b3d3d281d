/*
 * Registers SDataSource as a component and leaves its behaviour to db::DataSource.
 */
#include "data/USDataSource.h"

#include "db/ComponentRegistry.h"

DB_REGISTER_COMPONENT(SDataSource);

SDataSource::SDataSource(QObject *owner) : db::DataSource(owner) {}

void SDataSource::UpdateComponentRequiredColor() {}
