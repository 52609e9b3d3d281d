#pragma once
// Fresh, empty databases for the tests: SQLite files in a temporary folder
// and databases of the private PostgreSQL cluster.

#include "suitedb/Schema.h"

#include "EngineName.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <string>

namespace testdb
{

// Drops and creates the database `name` and opens a Qt connection to it.
QSqlDatabase openEmpty(suitedb::Dialect dialect, const QString &name);
void close(QSqlDatabase &db);
// A Qt connection to the database of a server URL (sqlite:PATH or postgresql://).
QSqlDatabase openExisting(suitedb::Dialect dialect, const QString &url);

// The database URL of the server's command line for the database `name`
// (created empty when `create`).
QString url(suitedb::Dialect dialect, const QString &name);
QString createUrl(suitedb::Dialect dialect, const QString &name);

// A date bound the way the engine stores it.
QVariant dateParameter(suitedb::Dialect dialect, const QDate &date);

// The folder of this test program's temporary files.
QString scratchDir();

} // namespace testdb
