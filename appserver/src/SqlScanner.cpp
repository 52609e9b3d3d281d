/*
 * Cuts a statement text into tokens by the quoting rules of one engine, so that words and names
 * can be checked apart from the text of literals and comments. Scanner::run looks at the character
 * at m_pos and picks a branch, which moves m_pos past what it read and, unless that was white
 * space or a comment, appends one token. The order of the branches matters: E' and U&" have to be
 * tried before the plain word. splitStatements works on the finished tokens, so a semicolon inside
 * a literal splits nothing.
 */
#include "SqlScanner.h"

namespace appserver
{

namespace
{

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// The dollar sign may continue a word but not start one, so a$b$ is one word and opens no dollar
// quote.
bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Keeps a reference to the text, so it must not outlive that string, and serves for a single run,
// since m_pos and m_tokens are not reset.
class Scanner
{
public:
    Scanner(const QString &sql, suitedb::Dialect dialect)
        : m_sql(sql), m_pg(dialect == suitedb::Dialect::Postgres)
    {
    }

    // A branch that left m_pos where it was would loop for ever. dollarQuote moves it only when it
    // returns true; after false the dollar sign falls through to the last branch and becomes a
    // symbol.
    QList<SqlToken> run()
    {
        while (m_pos < m_sql.size()) {
            const QChar c = m_sql.at(m_pos);
            if (c.isSpace())
                ++m_pos;
            else if (startsWith("--"))
                skipLineComment();
            else if (startsWith("/*"))
                skipBlockComment();
            else if (c == QLatin1Char('\''))
                quoted(QLatin1Char('\''), SqlToken::Literal, false);
            else if (m_pg && (c == QLatin1Char('E') || c == QLatin1Char('e')) &&
                     peek(1) == QLatin1Char('\''))
                escapedLiteral();
            else if (c == QLatin1Char('"'))
                quoted(QLatin1Char('"'), SqlToken::QuotedName, false);
            else if (m_pg && (c == QLatin1Char('U') || c == QLatin1Char('u')) &&
                     peek(1) == QLatin1Char('&') && peek(2) == QLatin1Char('"'))
                unicodeName();
            else if (!m_pg && c == QLatin1Char('`'))
                quoted(QLatin1Char('`'), SqlToken::QuotedName, false);
            else if (!m_pg && c == QLatin1Char('['))
                bracketed();
            else if (m_pg && c == QLatin1Char('$') && dollarQuote())
                continue;
            else if (isWordStart(c))
                word();
            else if (c.isDigit())
                number();
            else if (c == QLatin1Char(';'))
                symbol(SqlToken::Semicolon);
            else
                symbol(SqlToken::Symbol);
        }
        return m_tokens;
    }

private:
    // Past the end this gives the null character, which equals none of the characters it is
    // compared with, so callers need no bounds check.
    QChar peek(int ahead) const
    {
        return m_pos + ahead < m_sql.size() ? m_sql.at(m_pos + ahead) : QChar();
    }
    bool startsWith(const char *text) const
    {
        return QStringView(m_sql).mid(m_pos).startsWith(QLatin1String(text));
    }

    void skipLineComment()
    {
        while (m_pos < m_sql.size() && m_sql.at(m_pos) != QLatin1Char('\n'))
            ++m_pos;
    }

    void skipBlockComment()
    {
        int depth = 0;
        while (m_pos < m_sql.size()) {
            if (startsWith("/*") && (m_pg || depth == 0)) {
                ++depth;
                m_pos += 2;
            } else if (startsWith("*/")) {
                m_pos += 2;
                if (--depth == 0)
                    return;
            } else {
                ++m_pos;
            }
        }
    }

    // A quoted run where the quote doubled stands for itself.
    void quoted(QChar quote, SqlToken::Kind kind, bool backslashEscapes)
    {
        QString text;
        ++m_pos;
        while (m_pos < m_sql.size()) {
            const QChar c = m_sql.at(m_pos);
            // The character after the backslash is taken as it stands: E'\n' gives the text n, not
            // a line break. What counts is that \' does not end the literal.
            if (backslashEscapes && c == QLatin1Char('\\') && m_pos + 1 < m_sql.size()) {
                text += m_sql.at(m_pos + 1);
                m_pos += 2;
            } else if (c == quote && peek(1) == quote) {
                // Tried before the closing quote: 'it''s' is one literal with the text it's, not
                // two literals side by side.
                text += quote;
                m_pos += 2;
            } else if (c == quote) {
                ++m_pos;
                break;
            } else {
                text += c;
                ++m_pos;
            }
        }
        m_tokens << SqlToken{kind, text};
    }

    // U&"..." (PostgreSQL): the name as the engine reads it, its escapes
    // \XXXX and \+XXXXXX decoded (UESCAPE, another escape character, is
    // refused by the statement guard).
    void unicodeName()
    {
        m_pos += 2; // the U&
        // Appends the token with its escapes still in the text; the loop below decodes them and
        // the last line replaces the text in place.
        quoted(QLatin1Char('"'), SqlToken::QuotedName, false);
        const QString raw = m_tokens.last().text;
        QString name;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) != QLatin1Char('\\') || i + 1 >= raw.size()) {
                name += raw.at(i);
                continue;
            }
            if (raw.at(i + 1) == QLatin1Char('\\')) {
                name += QLatin1Char('\\');
                ++i;
                continue;
            }
            const bool wide = raw.at(i + 1) == QLatin1Char('+');
            const int digits = wide ? 6 : 4;
            const qsizetype start = i + (wide ? 2 : 1);
            bool ok = false;
            const uint code = raw.mid(start, digits).toUInt(&ok, 16);
            // Too few digits or a character that is not hexadecimal: the backslash stays as
            // written and the scan goes on after it. For example \61 at the end of the name has
            // two digits where four are needed.
            if (!ok || raw.mid(start, digits).size() != digits) {
                name += raw.at(i);
                continue;
            }
            const char32_t point = char32_t(code);
            name += QString::fromUcs4(&point, 1);
            // Stops on the last digit, as the loop's own ++i steps past it. With i = 0, \0061 has
            // start 1 and leaves i at 4; \+000061 has start 2 and leaves i at 7.
            i = start + digits - 1;
        }
        m_tokens.last().text = name;
    }

    void escapedLiteral()
    {
        ++m_pos; // the E
        quoted(QLatin1Char('\''), SqlToken::Literal, true);
    }

    // Unlike the other quotes, the closing bracket has no doubled form here: the first one ends
    // the name. Without one m_pos ends one past the size, which the loop in run takes as the end.
    void bracketed()
    {
        QString text;
        ++m_pos;
        while (m_pos < m_sql.size() && m_sql.at(m_pos) != QLatin1Char(']'))
            text += m_sql.at(m_pos++);
        ++m_pos;
        m_tokens << SqlToken{SqlToken::QuotedName, text};
    }

    // $tag$ ... $tag$ (PostgreSQL); false when the "$" opens none.
    bool dollarQuote()
    {
        int end = m_pos + 1;
        // The dollar sign is excluded by hand because isWordPart accepts it, and here it has to
        // end the tag.
        while (end < m_sql.size() && isWordPart(m_sql.at(end)) && m_sql.at(end) != QLatin1Char('$'))
            ++end;
        if (end >= m_sql.size() || m_sql.at(end) != QLatin1Char('$'))
            return false;
        // The tag includes both dollar signs. In "$a$x$a$" end is 2, the tag is $a$, it is found
        // again at 4, the text is x and m_pos becomes 7. "$$" works the same way with an empty
        // name between the signs.
        const QString tag = m_sql.mid(m_pos, end - m_pos + 1);
        const qsizetype close = m_sql.indexOf(tag, end + 1);
        const qsizetype stop = close < 0 ? m_sql.size() : close;
        m_tokens << SqlToken{SqlToken::Literal, m_sql.mid(end + 1, stop - end - 1)};
        m_pos = close < 0 ? m_sql.size() : int(close + tag.size());
        return true;
    }

    // The text keeps its upper and lower case, so whoever compares words has to ignore case.
    void word()
    {
        const int start = m_pos;
        while (m_pos < m_sql.size() && isWordPart(m_sql.at(m_pos)))
            ++m_pos;
        m_tokens << SqlToken{SqlToken::Word, m_sql.mid(start, m_pos - start)};
    }

    // Letters are taken along, so 1e5 and 0x1F are one literal each; a sign is not, so 1e+5 gives
    // 1e, the symbol + and 5.
    void number()
    {
        const int start = m_pos;
        while (m_pos < m_sql.size() &&
               (m_sql.at(m_pos).isLetterOrNumber() || m_sql.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        m_tokens << SqlToken{SqlToken::Literal, m_sql.mid(start, m_pos - start)};
    }

    void symbol(SqlToken::Kind kind)
    {
        m_tokens << SqlToken{kind, QString(m_sql.at(m_pos))};
        ++m_pos;
    }

    const QString &m_sql;
    bool m_pg;
    int m_pos = 0;
    QList<SqlToken> m_tokens;
};

} // namespace

QList<SqlToken> scanSql(const QString &sql, suitedb::Dialect dialect)
{
    return Scanner(sql, dialect).run();
}

// The tokens of "A; ;B" give two lists, A and B. The semicolons themselves are dropped, and a last
// statement needs none to be kept.
QList<QList<SqlToken>> splitStatements(const QList<SqlToken> &tokens)
{
    QList<QList<SqlToken>> statements;
    QList<SqlToken> current;
    for (const SqlToken &token : tokens) {
        if (token.kind == SqlToken::Semicolon) {
            if (!current.isEmpty())
                statements << current;
            current.clear();
        } else {
            current << token;
        }
    }
    if (!current.isEmpty())
        statements << current;
    return statements;
}

} // namespace appserver
