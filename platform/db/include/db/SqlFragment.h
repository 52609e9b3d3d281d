#pragma once
// Pieces of statement text that callers append to a statement of their own.

#include "db/DbExport.h"

#include <QString>
#include <QStringList>

namespace db
{

// The text, appended to a statement, stays within it: no ";" outside quoted
// literals and comments ends the statement or starts another, and every
// literal ('...', "...") and block comment (/* */) that opens in it also
// closes in it.
LURIEN_DB_EXPORT bool staysWithinStatement(const QString &fragment);

// The words of the text as an engine reads them: names and keywords outside
// literals, quoted names and comments, a qualified name split at its ".".
LURIEN_DB_EXPORT QStringList fragmentWords(const QString &fragment);

// What, in a condition written inside parentheses ("... AND (condition)"),
// would let it reach past them, as any of the suite's engines reads it.
enum class GroupEscape {
    None,
    OpenQuote,          // a literal ('...') or quoted name ("...") that does not close
    Comment,            // "--" or "/*" outside literals: the rest would not be read
    Semicolon,          // would end the statement
    ClosingParenthesis, // a ")" that closes no "(" of the condition: it ends the group
    OpenParenthesis,    // a "(" that the condition does not close
    EngineQuote,        // "`", "[", "]", "$" or E'...': a quote for one engine only
};

// The first thing in the condition that would let it reach past its group,
// or GroupEscape::None. Text inside literals and quoted names counts for
// nothing, so '%--%' or 'UNION TEMPORAL' are plain values.
LURIEN_DB_EXPORT GroupEscape groupEscape(const QString &condition);

} // namespace db
