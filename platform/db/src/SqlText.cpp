/*
 * Scans SQL text without parsing it, just enough to find words, statement ends and table names.
 * The scanners call skipLiteralOrComment at each position and jump over quoted text and comments,
 * so a semicolon or keyword inside those isn't seen. sqlTokens feeds the functions that look for
 * words, while staysWithinStatement and groupEscape go character by character because they must
 * also notice a quote that doesn't close.
 */
#include "SqlText.h"

#include "db/SqlFragment.h"

namespace db::detail
{

namespace
{

// The dot keeps a qualified name such as sales.orders in one token.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('.');
}

// Index just past a literal or comment starting at `i`, or `i` when none starts there.
// `closed` (when given) tells whether the literal or block comment ends before the text does.
qsizetype skipLiteralOrComment(const QString &sql, qsizetype i, bool *closed = nullptr)
{
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    if (closed)
        *closed = true;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql.at(j) == c) {
                // In 'it''s' the quotes at 3 and 4 are a pair and belong to the text, so the
                // literal ends at the quote at 6 and the result is 7.
                if (j + 1 < n && sql.at(j + 1) == c) { // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        if (closed)
            *closed = false;
        return n;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        if (closed)
            *closed = end >= 0;
        return end < 0 ? n : end + 2;
    }
    return i;
}

} // namespace

QStringList sqlTokens(const QString &sql)
{
    QStringList tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipLiteralOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            tokens.append(sql.mid(start, i - start));
        } else {
            tokens.append(QString(c));
            ++i;
        }
    }
    return tokens;
}

// Passes when nothing but semicolons follows the first one. "SELECT 1; -- end" passes, as a
// comment yields no token; "SELECT 1; SELECT 2" doesn't.
bool isSingleStatement(const QString &sql)
{
    const QStringList tokens = sqlTokens(sql);
    const qsizetype first = tokens.indexOf(QStringLiteral(";"));
    if (first < 0)
        return true;
    for (qsizetype i = first; i < tokens.size(); ++i) {
        if (tokens.at(i) != QLatin1String(";"))
            return false;
    }
    return true;
}

// Opening parentheses are passed over, so "(SELECT 1)" gives SELECT. A text without tokens gives
// an empty string.
QString firstKeyword(const QString &sql)
{
    const QStringList tokens = sqlTokens(sql);
    for (const QString &token : tokens) {
        if (token != QLatin1String("("))
            return token.toUpper();
    }
    return {};
}

QString firstTableName(const QString &sql)
{
    const QStringList tokens = sqlTokens(sql);
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        const QString word = tokens.at(i).toUpper();
        if (word == QLatin1String("FROM") || word == QLatin1String("INTO") ||
            word == QLatin1String("UPDATE")) {
            // A subquery opens with "(", which is no word, so the search goes on: "FROM (SELECT a
            // FROM t)" gives t.
            const QString &next = tokens.at(i + 1);
            if (!next.isEmpty() && isWordChar(next.at(0)))
                return next;
        }
    }
    return {};
}

} // namespace db::detail

namespace db
{

// False for a semicolon outside literals and comments, and for a quote or block comment left open,
// which would swallow the text placed after the fragment.
bool staysWithinStatement(const QString &fragment)
{
    qsizetype i = 0;
    while (i < fragment.size()) {
        bool closed = true;
        const qsizetype skipped = detail::skipLiteralOrComment(fragment, i, &closed);
        if (!closed)
            return false;
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (fragment.at(i) == QLatin1Char(';'))
            return false;
        ++i;
    }
    return true;
}

// Breaks qualified names into their parts and drops numbers and punctuation: "t.name = 5" gives t
// and name.
QStringList fragmentWords(const QString &fragment)
{
    QStringList words;
    for (const QString &token : detail::sqlTokens(fragment)) {
        if (token.front().isDigit() || !detail::isWordChar(token.front()))
            continue;
        for (const QString &part : token.split(QLatin1Char('.'), Qt::SkipEmptyParts))
            words.append(part);
    }
    return words;
}

namespace
{

bool isEngineQuote(QChar c)
{
    return c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
           c == QLatin1Char('$');
}

// An E right before a quote, not ending a longer word: PostgreSQL reads
// backslash escapes in that literal, which the other engines do not.
bool opensEscapedLiteral(const QString &text, qsizetype quote)
{
    if (quote < 1 || text.at(quote) != QLatin1Char('\'') ||
        text.at(quote - 1).toUpper() != QLatin1Char('E'))
        return false;
    if (quote < 2)
        return true;
    const QChar before = text.at(quote - 2);
    return !before.isLetterOrNumber() && before != QLatin1Char('_') && before != QLatin1Char('$');
}

} // namespace

// Tells whether a condition placed between parentheses would stay inside them, and reports the
// first thing that breaks this. "a) OR (b" has as many opening as closing parentheses, yet it
// fails at the first ")", where the depth drops to -1.
GroupEscape groupEscape(const QString &condition)
{
    int depth = 0;
    qsizetype i = 0;
    while (i < condition.size()) {
        const QChar c = condition.at(i);
        bool closed = true;
        const qsizetype skipped = detail::skipLiteralOrComment(condition, i, &closed);
        if (skipped != i) {
            // Literals begin with a quote, so a skipped piece that begins with - or / is a
            // comment. Testing this before `closed` makes an unclosed block comment count as
            // Comment, not OpenQuote.
            if (c == QLatin1Char('-') || c == QLatin1Char('/'))
                return GroupEscape::Comment;
            if (!closed)
                return GroupEscape::OpenQuote;
            if (opensEscapedLiteral(condition, i))
                return GroupEscape::EngineQuote;
            i = skipped;
            continue;
        }
        if (c == QLatin1Char(';'))
            return GroupEscape::Semicolon;
        if (isEngineQuote(c))
            return GroupEscape::EngineQuote;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            return GroupEscape::ClosingParenthesis;
        ++i;
    }
    return depth > 0 ? GroupEscape::OpenParenthesis : GroupEscape::None;
}

} // namespace db
