#pragma once
// Pieces of statement text that callers append to a statement of their own.

#include <QString>

namespace db
{

// The text, appended to a statement, stays within it: no ";" outside quoted
// literals and comments ends the statement or starts another, and every
// literal ('...', "...") and block comment (/* */) that opens in it also
// closes in it.
bool staysWithinStatement(const QString &fragment);

} // namespace db
