#pragma once
// The database engine behind the application server, as the login reply
// names it: the statement that resumes a cut stream is written for it.

#include <QString>

namespace exportcli
{

enum class Engine { Sqlite, Postgres, Other };

// The engine of the login reply's identifier ("SQLITE", "PG").
Engine engineOf(const QString &identifier);

} // namespace exportcli
