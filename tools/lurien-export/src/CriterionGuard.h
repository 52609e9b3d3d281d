#pragma once
// The criterion text of --where goes after the company clause of the
// movement statement. It may narrow the rows (conditions on their columns,
// an ordering) but never carry a statement of its own: the server runs one
// read-only statement per fetch, and this check refuses the text before it
// gets that far.

#include <QString>

namespace exportcli
{

// RunnerError (ExitRefused) when the text holds a ";", a comment, or a
// statement word (SELECT, INSERT, DELETE, UPDATE, CREATE, ALTER, MODIFY,
// DROP, and the like).
void checkCriterion(const QString &criterion);

} // namespace exportcli
