#pragma once
// Reading statement texts: the words outside quoted literals and comments.

#include <QString>
#include <QStringList>

namespace db::detail
{

// Identifiers, keywords and numbers (with "." inside qualified names) and
// single punctuation characters; literals ('...', "...") and comments
// (-- to the end of the line, /* */) are skipped.
QStringList sqlTokens(const QString &sql);

// No ";" except at the very end.
bool isSingleStatement(const QString &sql);
// The first word, upper-cased ("SELECT", "WITH", ...).
QString firstKeyword(const QString &sql);
// The table named after the first FROM, INTO or UPDATE, as written; empty when none.
QString firstTableName(const QString &sql);

} // namespace db::detail
