#pragma once
// What a client's statement text may be. The suite's clients send their own
// statements; the server runs them only when they are exactly one statement
// of the allowed kind that names none of the server's own tables (SV_...) and
// calls no function that runs a statement given as text, reaches files or
// changes the session's settings. Refused otherwise, with a message that
// says why.

#include "suitedb/Schema.h"

#include <QString>

namespace appserver
{

enum class StatementUse {
    Read,  // a provider fetch: SELECT or WITH
    Write, // an execute: INSERT, UPDATE, DELETE, SELECT or WITH
};

// Refused for an empty text, several statements, another kind of statement
// or a name of the server's tables.
void checkClientStatement(const QString &sql, StatementUse use, suitedb::Dialect dialect);

} // namespace appserver
