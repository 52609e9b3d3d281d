/*
 * Splits a keyword/value connection string into host, port, database, user and password, and
 * collects the other keywords as options. The parser loops over a small scanner that moves one
 * position forward through the text, taking a keyword and then its value until only spaces remain.
 * The options can then be joined into one text, with their values quoted again. Malformed input
 * ends in a DatabaseError.
 */
#include "PgConnectionString.h"

#include "rtl/Exception.h"

namespace db::detail
{

namespace
{

[[noreturn]] void malformed(const QString &why)
{
    throw rtl::DatabaseError(QStringLiteral("Invalid PostgreSQL connection string: %1").arg(why));
}

// Call atEnd, keyword and value in this order, since each starts where the previous one stopped.
// The text is held by reference and must outlive the scanner.
class Scanner
{
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    bool atEnd()
    {
        skipSpaces();
        return m_pos >= m_text.size();
    }

    QString keyword()
    {
        const qsizetype start = m_pos;
        // The word ends at a space or at the equals sign, and spaces around the sign are skipped,
        // so `port = 5432` reads like `port=5432`.
        while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace() && m_text.at(m_pos) != '=')
            ++m_pos;
        const QString word = m_text.mid(start, m_pos - start);
        skipSpaces();
        // The position, not the word: a misplaced word may be a password.
        if (word.isEmpty() || m_pos >= m_text.size() || m_text.at(m_pos) != '=')
            malformed(QStringLiteral("a keyword without \"=\" at position %1").arg(start + 1));
        ++m_pos;
        skipSpaces();
        return word;
    }

    // A bare word, or a single-quoted value with \' and \\ escapes.
    QString value()
    {
        QString result;
        if (m_pos < m_text.size() && m_text.at(m_pos) == '\'') {
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    malformed(QStringLiteral("unterminated quoted value"));
                const QChar c = m_text.at(m_pos++);
                if (c == '\'')
                    break;
                // The backslash is dropped and the next character taken as it is, so an escaped
                // quote does not end the value.
                if (c == '\\' && m_pos < m_text.size())
                    result += m_text.at(m_pos++);
                else
                    result += c;
            }
            return result;
        }
        while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace()) {
            const QChar c = m_text.at(m_pos++);
            if (c == '\\' && m_pos < m_text.size())
                result += m_text.at(m_pos++);
            else
                result += c;
        }
        return result;
    }

private:
    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

PgConnectionParts parsePgConnectionString(const QString &text)
{
    PgConnectionParts parts;
    Scanner scanner(text);
    while (!scanner.atEnd()) {
        const QString key = scanner.keyword();
        const QString value = scanner.value();
        const QString lower = key.toLower();
        // Both keywords fill the same field, so the later one in the text wins.
        if (lower == QLatin1String("host") || lower == QLatin1String("hostaddr")) {
            parts.host = value;
        } else if (lower == QLatin1String("port")) {
            bool ok = false;
            parts.port = value.toInt(&ok);
            // Accepts 1 to 65535. Without a port keyword the field keeps its initial -1.
            if (!ok || parts.port <= 0 || parts.port > 65535)
                malformed(QStringLiteral("port \"%1\" is no port number").arg(value));
        } else if (lower == QLatin1String("dbname")) {
            parts.databaseName = value;
        } else if (lower == QLatin1String("user")) {
            parts.userName = value;
        } else if (lower == QLatin1String("password")) {
            parts.password = value;
        } else {
            parts.options.append({key, value});
        }
    }
    return parts;
}

QString pgConnectOptions(const PgConnectionParts &parts)
{
    QStringList pairs;
    for (const auto &[key, value] : parts.options) {
        // A semicolon separates the pairs in the result, so one inside a value would be ambiguous.
        if (value.contains(';'))
            malformed(QStringLiteral("the value of \"%1\" contains \";\"").arg(key));
        QString quoted = value;
        // Backslashes are doubled first; the other way round, those added before quotes would be
        // doubled too. `a'b\c` becomes `a\'b\\c`.
        quoted.replace('\\', QLatin1String("\\\\")).replace('\'', QLatin1String("\\'"));
        pairs.append(key + QLatin1String("='") + quoted + '\'');
    }
    return pairs.join(';');
}

} // namespace db::detail
