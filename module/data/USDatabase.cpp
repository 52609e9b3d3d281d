/*
 * Registers SDatabase as a component; connecting is left to db::Connection.
 */
#include "data/USDatabase.h"

#include "db/ComponentRegistry.h"

DB_REGISTER_COMPONENT(SDatabase);

SDatabase::SDatabase(QObject *owner) : db::Connection(owner) {}
