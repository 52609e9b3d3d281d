#pragma once
// A lexical scan of a statement text as the engine reads it: words and
// quoted identifiers ("..."; SQLite also `...` and [...]), string literals
// ('...' with '' inside; PostgreSQL also E'...' with backslash escapes and
// $tag$...$tag$), comments (-- to the end of the line, /* */, nested on
// PostgreSQL only), semicolons and other symbols. Literals and comments
// carry no words, so nothing inside them counts as a statement or a name.

#include "suitedb/Schema.h"

#include <QList>
#include <QString>

namespace appserver
{

struct SqlToken {
    enum Kind { Word, QuotedName, Literal, Semicolon, Symbol };
    Kind kind;
    QString text; // Word and QuotedName: the name (quotes removed); Symbol: the character
};

// Every token but comments; an unterminated literal, quoted name or comment
// ends the text (its token is kept as far as it goes).
QList<SqlToken> scanSql(const QString &sql, suitedb::Dialect dialect);

// The statements of a text: the tokens between semicolons, empty statements
// (";;", a trailing ";") left out.
QList<QList<SqlToken>> splitStatements(const QList<SqlToken> &tokens);

} // namespace appserver
