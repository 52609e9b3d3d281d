#pragma once
// The criterion text of --where goes after the company clause of the
// movement statement, in parentheses of its own: " AND (criterion)". It can
// only narrow the rows of the company and the date (an OR in it stays inside
// the parentheses) and never carries a statement of its own: the server runs
// one read-only statement per fetch, and this check refuses the text before
// it gets that far. Quoted text counts for nothing in the check.

#include <QString>

namespace exportcli
{

// The criterion as the statement takes it: " AND (criterion)" with a leading
// AND dropped, or empty for a blank one. RunnerError (ExitRefused) when the
// text starts with OR, could reach past its parentheses (an unbalanced or
// early closing parenthesis, an open quote, a comment, a ";") or names a
// statement word (SELECT, INSERT, DELETE, UPDATE, UNION, ORDER, and the like).
QString criterionClause(const QString &criterion);

} // namespace exportcli
