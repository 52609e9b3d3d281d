#pragma once
// Fresh, empty databases for the data layer's tests, on both engines: an
// SQLite file in a temporary folder, or a new database of the private
// PostgreSQL cluster.

#include "db/Connection.h"

#include "EngineName.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <memory>
#include <string>

namespace dbtest
{

enum class Engine { Sqlite, Postgres };

// A connection (not yet open) to a new empty database of that engine.
std::unique_ptr<db::Connection> newDatabase(Engine engine);

// Runs statements on an open connection, failing the test on an error.
void run(db::Connection &connection, const QStringList &statements);
// The first column of the first row of a statement (invalid when none).
QVariant scalar(db::Connection &connection, const QString &sql);

} // namespace dbtest
