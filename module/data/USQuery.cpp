/*
 * Registers SQuery as a component; querying is left to db::Query.
 */
#include "data/USQuery.h"

#include "db/ComponentRegistry.h"

DB_REGISTER_COMPONENT(SQuery);

SQuery::SQuery(QObject *owner) : db::Query(owner) {}
