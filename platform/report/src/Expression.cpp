/*
 * Evaluates report expressions and expands the bracketed ones in memo texts. Lexer first splits
 * the whole expression into tokens; Evaluator then descends through one method per precedence
 * level, from orExpression down to primary, computing values as it parses and asking the
 * ExpressionScope for names and fields. Each evaluation builds its own Evaluator, so no state
 * passes from one to the next. expandText finds the brackets and gives their contents to
 * evaluateToText, which prefers the scope's printed form for a lone field or name. Syntax errors
 * surface as ReportError.
 */
#include "report/Expression.h"

#include "report/ReportError.h"

#include "rtl/Format.h"

#include <cmath>
#include <memory>
#include <vector>

namespace report
{

ExpressionScope::~ExpressionScope() = default;

bool ExpressionScope::nameText(const QString &, QString &) const
{
    return false;
}

namespace
{

enum class TokenKind { End, Number, Text, Name, Field, Operator, Open, Close };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;  // operator (upper-cased keyword or symbol), name, text literal, data set
    QString field; // Field: the field name
    rtl::Variant number;
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Keeps only a reference to the text, which must outlive the lexer; Evaluator uses it as a
// temporary within one initializer.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    // The list ends with an End token, even for empty text. The parser relies on it: it never
    // steps past End, so it can read the current token without a bounds check.
    std::vector<Token> tokens()
    {
        std::vector<Token> out;
        for (;;) {
            Token token = next();
            const bool end = token.kind == TokenKind::End;
            out.push_back(std::move(token));
            if (end)
                return out;
        }
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Invalid expression '%1': %2").arg(m_text, what));
    }

    // Past the end this yields a null character, which is neither space, digit nor letter, so the
    // scanning loops stop there without a length test of their own.
    QChar peek(qsizetype offset = 0) const
    {
        const qsizetype i = m_pos + offset;
        return i < m_text.size() ? m_text.at(i) : QChar();
    }

    QString readName()
    {
        const qsizetype start = m_pos;
        while (isNameChar(peek()))
            ++m_pos;
        // One "#" may close a name, which makes PAGE# a single token; whatever follows it starts a
        // new one.
        if (peek() == u'#')
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    QString readQuoted(QChar quote)
    {
        ++m_pos; // the opening quote
        QString value;
        for (;;) {
            if (m_pos >= m_text.size())
                fail(QStringLiteral("unterminated quote"));
            const QChar c = m_text.at(m_pos++);
            if (c != quote) {
                // A quote ends the value only when no second one follows: 'a''b' gives a'b. Field
                // names in double quotes follow the same rule.
                value += c;
            } else if (peek() == quote) {
                value += quote;
                ++m_pos;
            } else {
                return value;
            }
        }
    }

    Token next()
    {
        while (peek().isSpace())
            ++m_pos;
        Token token;
        const QChar c = peek();
        if (c.isNull())
            return token;
        if (c.isDigit() || (c == u'.' && peek(1).isDigit()))
            return number();
        if (c == u'\'') {
            token.kind = TokenKind::Text;
            token.text = readQuoted(c);
            return token;
        }
        // A "<" before a letter may also be a comparison. It is a name only if the run of name
        // characters ends in ">"; in 1<N it does not, and the text falls through to symbol(). The
        // token keeps its brackets, so the scope is asked for "<LINE>", not "LINE".
        if (c == u'<' && peek(1).isLetter()) {
            // <LINE>: a name of the report in angle brackets.
            qsizetype end = m_pos + 1;
            while (end < m_text.size() && (isNameChar(m_text.at(end)) || m_text.at(end) == u'#'))
                ++end;
            if (end < m_text.size() && m_text.at(end) == u'>') {
                token.kind = TokenKind::Name;
                token.text = m_text.mid(m_pos, end + 1 - m_pos);
                m_pos = end + 1;
                return token;
            }
        }
        if (c.isLetter() || c == u'_')
            return nameOrField();
        return symbol();
    }

    Token number()
    {
        const qsizetype start = m_pos;
        while (peek().isDigit())
            ++m_pos;
        bool real = false;
        // The point belongs to the number only when a digit follows, so .5 and 1.5 are read whole,
        // while "12." leaves a point that symbol() rejects.
        if (peek() == u'.' && peek(1).isDigit()) {
            real = true;
            ++m_pos;
            while (peek().isDigit())
                ++m_pos;
        }
        Token token;
        token.kind = TokenKind::Number;
        const QString digits = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (!real) {
            const qint64 value = digits.toLongLong(&ok);
            if (ok)
                token.number = rtl::Variant(value);
        }
        if (!ok)
            token.number = rtl::Variant(digits.toDouble());
        return token;
    }

    Token nameOrField()
    {
        Token token;
        token.text = readName();
        const QString upper = token.text.toUpper();
        // Keywords are tested before the dot, so a data set named like one of them cannot be
        // addressed as a field's owner.
        if (upper == u"AND" || upper == u"OR" || upper == u"NOT" || upper == u"MOD" ||
            upper == u"DIV") {
            token.kind = TokenKind::Operator;
            token.text = upper;
            return token;
        }
        if (peek() == u'.' && (peek(1) == u'"' || peek(1).isLetter() || peek(1) == u'_')) {
            ++m_pos;
            token.kind = TokenKind::Field;
            token.field = peek() == u'"' ? readQuoted(u'"') : readName();
            return token;
        }
        token.kind = TokenKind::Name;
        return token;
    }

    Token symbol()
    {
        // Order matters: the first match wins, so the two-character operators stand before their
        // first characters. Otherwise "<=" would be read as "<" followed by "=".
        static const QStringList symbols = {
            QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<"),
            QStringLiteral(">"),  QStringLiteral("="),  QStringLiteral("+"),  QStringLiteral("-"),
            QStringLiteral("*"),  QStringLiteral("/")};
        Token token;
        if (peek() == u'(' || peek() == u')') {
            token.kind = peek() == u'(' ? TokenKind::Open : TokenKind::Close;
            ++m_pos;
            return token;
        }
        for (const QString &symbol : symbols) {
            if (QStringView(m_text).mid(m_pos).startsWith(symbol)) {
                token.kind = TokenKind::Operator;
                token.text = symbol;
                m_pos += symbol.size();
                return token;
            }
        }
        fail(QStringLiteral("unexpected '%1'").arg(peek()));
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// Dates and Booleans count as numbers and may enter arithmetic; a text of digits does not, so '2'
// * 3 is an error.
bool isNumeric(const rtl::Variant &v)
{
    switch (v.type()) {
    case rtl::VarType::SmallInt:
    case rtl::VarType::Integer:
    case rtl::VarType::Single:
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
    case rtl::VarType::Date:
    case rtl::VarType::Boolean:
    case rtl::VarType::ShortInt:
    case rtl::VarType::Byte:
    case rtl::VarType::Word:
    case rtl::VarType::LongWord:
    case rtl::VarType::Int64:
    case rtl::VarType::UInt64:
        return true;
    default:
        return false;
    }
}

// The types whose sums and products are computed in 64-bit integers; Boolean is among them,
// Currency and Date are not.
bool isWhole(const rtl::Variant &v)
{
    return isNumeric(v) && v.type() != rtl::VarType::Single && v.type() != rtl::VarType::Double &&
           v.type() != rtl::VarType::Currency && v.type() != rtl::VarType::Date;
}

bool truth(const rtl::Variant &v)
{
    if (v.isEmpty() || v.isNull())
        return false;
    if (v.type() == rtl::VarType::Boolean)
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0.0;
    // For text, blank, "0" and "false" in any case are false after trimming; other text, such as
    // "no", is true.
    const QString text = v.toString().trimmed();
    return !text.isEmpty() && text != u"0" && text.compare(u"false", Qt::CaseInsensitive) != 0;
}

// Evaluates while it parses: the grammar is small and every expression is
// evaluated once where it stands.
class Evaluator
{
public:
    // The tokens are made here, so a lexical error is raised before the scope is asked for
    // anything. The scope is held by reference and must outlive the evaluator.
    Evaluator(const QString &text, const ExpressionScope &scope)
        : m_source(text), m_tokens(Lexer(text).tokens()), m_scope(scope)
    {
    }

    rtl::Variant run()
    {
        // To be called once per evaluator, since m_index is not rewound. Tokens left over are an
        // error: "1 2" fails instead of giving 1.
        rtl::Variant value = orExpression();
        if (current().kind != TokenKind::End)
            fail(QStringLiteral("unexpected text after the value"));
        return value;
    }

    // The single field or name the expression consists of, if it is one.
    const Token *soleOperand() const
    {
        // Two tokens are the operand and End. Parentheses or an added operator, as in (Cds.F) or
        // Cds.F + 0, make the list longer, and the expression then prints from its value.
        if (m_tokens.size() == 2 &&
            (m_tokens[0].kind == TokenKind::Field || m_tokens[0].kind == TokenKind::Name))
            return &m_tokens[0];
        return nullptr;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Invalid expression '%1': %2").arg(m_source, what));
    }

    const Token &current() const { return m_tokens[m_index]; }

    bool takeOperator(const QString &op)
    {
        if (current().kind == TokenKind::Operator && current().text == op) {
            ++m_index;
            return true;
        }
        return false;
    }

    // The right side is evaluated even when the left already decides, because parsing and
    // evaluating are one step; an unknown name or a division by zero there still raises. Without
    // an OR the value passes through unchanged, not turned into a Boolean. andExpression works
    // alike.
    rtl::Variant orExpression()
    {
        rtl::Variant left = andExpression();
        while (takeOperator(QStringLiteral("OR"))) {
            const rtl::Variant right = andExpression();
            left = rtl::Variant(truth(left) || truth(right));
        }
        return left;
    }

    rtl::Variant andExpression()
    {
        rtl::Variant left = notExpression();
        while (takeOperator(QStringLiteral("AND"))) {
            const rtl::Variant right = notExpression();
            left = rtl::Variant(truth(left) && truth(right));
        }
        return left;
    }

    rtl::Variant notExpression()
    {
        // The operand is a whole comparison, so NOT 1 = 2 means NOT (1 = 2) and is true. The
        // recursion lets NOT be repeated.
        if (takeOperator(QStringLiteral("NOT")))
            return rtl::Variant(!truth(notExpression()));
        return comparison();
    }

    rtl::Variant comparison()
    {
        rtl::Variant left = additive();
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"),
                                        QStringLiteral("<"), QStringLiteral("<="),
                                        QStringLiteral(">"), QStringLiteral(">=")};
        // Chained comparisons group from the left: the Boolean of the first becomes the left side
        // of the next.
        for (;;) {
            const Token &token = current();
            if (token.kind != TokenKind::Operator || !ops.contains(token.text))
                return left;
            const QString op = token.text;
            ++m_index;
            const rtl::Variant right = additive();
            left = rtl::Variant(compare(left, right, op));
        }
    }

    static bool compare(const rtl::Variant &a, const rtl::Variant &b, const QString &op)
    {
        // Two numbers compare as doubles; any other pair compares as text, with regard to case, so
        // 10 < '9' is true because "1" sorts before "9". A partial ordering is needed since a NaN
        // has no order: only <> holds for it.
        std::partial_ordering order = std::partial_ordering::unordered;
        if (isNumeric(a) && isNumeric(b))
            order = a.toDouble() <=> b.toDouble();
        else
            order = rtl::varToStr(a).compare(rtl::varToStr(b)) <=> 0;
        if (op == u"=")
            return order == 0;
        if (op == u"<>")
            return order != 0;
        if (op == u"<")
            return order < 0;
        if (op == u"<=")
            return order <= 0;
        if (op == u">")
            return order > 0;
        return order >= 0;
    }

    rtl::Variant additive()
    {
        rtl::Variant left = multiplicative();
        for (;;) {
            // With a non-numeric side, "+" joins texts. Grouping from the left decides where that
            // starts: 1 + 2 + 'a' gives "3a", while 'a' + 1 + 2 gives "a12". Minus has no text
            // form and raises.
            if (takeOperator(QStringLiteral("+"))) {
                const rtl::Variant right = multiplicative();
                if (isNumeric(left) && isNumeric(right))
                    left = arithmetic(left, right, u'+');
                else
                    left = rtl::Variant(rtl::varToStr(left) + rtl::varToStr(right));
            } else if (takeOperator(QStringLiteral("-"))) {
                left = arithmetic(left, multiplicative(), u'-');
            } else {
                return left;
            }
        }
    }

    // The four operators share one level and group from the left: 7 DIV 2 * 2 is 3 * 2, so 6. DIV
    // and MOD reach arithmetic as a backslash and "%", which is also how its error message shows
    // them.
    rtl::Variant multiplicative()
    {
        rtl::Variant left = unary();
        for (;;) {
            if (takeOperator(QStringLiteral("*")))
                left = arithmetic(left, unary(), u'*');
            else if (takeOperator(QStringLiteral("/")))
                left = arithmetic(left, unary(), u'/');
            else if (takeOperator(QStringLiteral("MOD")))
                left = arithmetic(left, unary(), u'%');
            else if (takeOperator(QStringLiteral("DIV")))
                left = arithmetic(left, unary(), u'\\');
            else
                return left;
        }
    }

    rtl::Variant arithmetic(const rtl::Variant &a, const rtl::Variant &b, char16_t op) const
    {
        if (!isNumeric(a) || !isNumeric(b))
            fail(QStringLiteral("'%1' needs numbers").arg(QChar(op)));
        if (op == u'%' || op == u'\\') {
            // The zero test is made on the converted integer, the value really divided by. The
            // quotient is cut towards zero and the remainder takes the dividend's sign: -7 DIV 2
            // is -3 and -7 MOD 2 is -1.
            const qint64 divisor = b.toInt64();
            if (divisor == 0)
                fail(QStringLiteral("division by zero"));
            return rtl::Variant(op == u'%' ? a.toInt64() % divisor : a.toInt64() / divisor);
        }
        if (op == u'/') {
            if (b.toDouble() == 0.0)
                fail(QStringLiteral("division by zero"));
            // Division gives a double even for whole operands: 6 / 2 is 3 as a double, not an
            // integer.
            return rtl::Variant(a.toDouble() / b.toDouble());
        }
        // Whole operands stay in integers, exact where doubles would begin to round beyond 2^53.
        if (isWhole(a) && isWhole(b)) {
            const qint64 x = a.toInt64(), y = b.toInt64();
            return rtl::Variant(op == u'+' ? x + y : op == u'-' ? x - y : x * y);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return rtl::Variant(op == u'+' ? x + y : op == u'-' ? x - y : x * y);
    }

    rtl::Variant unary()
    {
        // Negation is subtraction from a whole 0, so whole numbers stay whole and text is refused
        // by arithmetic. A unary plus returns its operand untouched, text included.
        if (takeOperator(QStringLiteral("-")))
            return arithmetic(rtl::Variant(qint64(0)), unary(), u'-');
        if (takeOperator(QStringLiteral("+")))
            return unary();
        return primary();
    }

    rtl::Variant primary()
    {
        // The reference stays valid while m_index moves on, because the token list does not change
        // after construction.
        const Token &token = current();
        switch (token.kind) {
        case TokenKind::Number:
            ++m_index;
            return token.number;
        case TokenKind::Text:
            ++m_index;
            return rtl::Variant(token.text);
        case TokenKind::Name:
            ++m_index;
            return m_scope.nameValue(token.text);
        case TokenKind::Field:
            ++m_index;
            return m_scope.fieldValue(token.text, token.field);
        case TokenKind::Open: {
            ++m_index;
            // Parentheses start again at the lowest precedence; the nested call stops at the first
            // token it cannot use, which has to be the closing one.
            rtl::Variant value = orExpression();
            if (current().kind != TokenKind::Close)
                fail(QStringLiteral("missing ')'"));
            ++m_index;
            return value;
        }
        case TokenKind::End:
            fail(QStringLiteral("a value is missing"));
        default:
            fail(QStringLiteral("unexpected '%1'").arg(token.text));
        }
    }

    QString m_source;
    std::vector<Token> m_tokens;
    size_t m_index = 0;
    const ExpressionScope &m_scope;
};

// The end of the bracket expression opened at `open`: the matching "]",
// brackets inside quotes not counted; -1 when it is not closed.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes only the same quote character counts, so the "]" in [Cds."A]B"] is passed
        // over. A doubled quote closes and reopens at once and needs no case of its own.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

rtl::Variant evaluate(const QString &expression, const ExpressionScope &scope)
{
    return Evaluator(expression, scope).run();
}

bool evaluateCondition(const QString &expression, const ExpressionScope &scope)
{
    // An empty condition is neither true nor false: primary finds no value and ReportError is
    // raised.
    return truth(evaluate(expression, scope));
}

QString evaluateToText(const QString &expression, const ExpressionScope &scope)
{
    Evaluator evaluator(expression, scope);
    // A lone field takes its display format from the scope, and its raw value is not requested. A
    // lone name falls through to evaluation when the scope has no special text for it.
    if (const Token *operand = evaluator.soleOperand()) {
        if (operand->kind == TokenKind::Field)
            return scope.fieldText(operand->text, operand->field);
        QString text;
        if (scope.nameText(operand->text, text))
            return text;
    }
    const rtl::Variant value = evaluator.run();
    if (value.type() == rtl::VarType::Double || value.type() == rtl::VarType::Single)
        return rtl::floatToStr(value.toDouble());
    return rtl::varToStr(value);
}

QString expandText(const QString &text, const ExpressionScope &scope)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        const qsizetype close = open < 0 ? -1 : closingBracket(text, open);
        // With no bracket left, or one that is not closed, the rest is copied as it stands: on
        // page 3, "[PAGE#] de [X" becomes "3 de [X". Complete expressions after the unclosed
        // bracket stay unexpanded too.
        if (close < 0) {
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, open - pos);
        // Empty brackets are evaluated like any others and raise ReportError for the missing
        // value.
        out += evaluateToText(text.mid(open + 1, close - open - 1), scope);
        // The search goes on in the source text, not in the output, so brackets inside an inserted
        // value are printed and not expanded again.
        pos = close + 1;
    }
    return out;
}

} // namespace report
