/*
 * Compiles a filter text into a tree of nodes once, then tests records against that tree. tokenize
 * cuts the text into tokens, Parser builds the tree by recursive descent and resolves field names
 * against the data set, and matches runs the root node's test for one record. Errors in the text
 * surface as exceptions from the constructor, while values that cannot be compared during a test
 * just do not match. Nodes refer to a shared Context for field values and options, so the Context
 * and the data set must live as long as the tree is used.
 */
#include "db/FilterExpression.h"

#include "rtl/Exception.h"

#include <QList>
#include <QScopeGuard>

#include <vector>

namespace db
{

namespace
{

enum class TokenKind { End, Name, Text, Number, Symbol, LeftParen, RightParen, Comma };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
    // Zero-based offset in the filter text. A quoted name stores -1 - offset instead, so offset 0
    // becomes -1 and stays distinct from a plain 0; Parser::where turns it back.
    qsizetype position = 0;

    // Compares the text without looking at the position, so it cannot tell a quoted name from a
    // keyword; Parser::isKeyword adds that test.
    bool isKeyword(const char *word) const
    {
        return kind == TokenKind::Name &&
               text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

// Takes a zero-based offset and reports it counting from 1. Callers with a name token pass it
// through Parser::where first.
[[noreturn]] void syntaxError(const QString &text, qsizetype position, const QString &what)
{
    throw rtl::DatabaseError(QStringLiteral("Filter expression '%1': %2 at position %3")
                                 .arg(text, what)
                                 .arg(position + 1));
}

// The list ends with an End token, even for an empty text, so the parser can look at the next
// token without testing for the end of the list.
QList<Token> tokenize(const QString &text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i;
        if (c == u'\'') {
            token.kind = TokenKind::Text;
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(text, token.position, QStringLiteral("unterminated text"));
                // A doubled quote stands for one quote inside the text: 'O''Brien' gives O'Brien.
                // A single one ends the literal.
                if (text[i] == u'\'') {
                    if (i + 1 < n && text[i + 1] == u'\'') {
                        token.text.append(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.text.append(text[i++]);
            }
        } else if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            // Ends at the first closing character; there is no escape, so a name containing ] has
            // to be written in double quotes.
            const qsizetype end = text.indexOf(close, i + 1);
            if (end < 0)
                syntaxError(text, i, QStringLiteral("unterminated field name"));
            token.kind = TokenKind::Name;
            token.text = text.mid(i + 1, end - i - 1);
            token.position = -1 - i; // a quoted name is never a keyword
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            token.kind = TokenKind::Number;
            // Takes digits and dots freely, so "1.2.3" is one token here and is rejected as an
            // invalid number in parseOperand.
            while (i < n && (text[i].isDigit() || text[i] == u'.'))
                token.text.append(text[i++]);
        } else if (c.isLetter() || c == u'_') {
            token.kind = TokenKind::Name;
            // A dot is part of a name, so Orders.Total is a single token and is looked up whole.
            while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_' || text[i] == u'.'))
                token.text.append(text[i++]);
        } else if (c == u'(' || c == u')' || c == u',') {
            token.kind = c == u'(' ? TokenKind::LeftParen
                                   : (c == u')' ? TokenKind::RightParen : TokenKind::Comma);
            token.text = c;
            ++i;
        } else if (QStringLiteral("=<>!-").contains(c)) {
            // Minus is a symbol as well; parseOperand joins it to the number that follows. A lone
            // "!" also passes here and is refused by compareOf.
            token.kind = TokenKind::Symbol;
            token.text = c;
            ++i;
            // Joins the two-character operators <=, <>, >= and !=, so that "<=" does not reach the
            // parser as "<" followed by "=".
            if (i < n && ((c == u'<' && (text[i] == u'=' || text[i] == u'>')) ||
                          ((c == u'>' || c == u'!') && text[i] == u'=')))
                token.text.append(text[i++]);
        } else {
            syntaxError(text, i, QStringLiteral("unexpected character '%1'").arg(c));
        }
        tokens.append(token);
    }
    Token end;
    // Points just past the text, which is where an error about a missing operand is reported.
    end.position = n;
    tokens.append(end);
    return tokens;
}

enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// SQL LIKE: % any run of characters, _ any one character.
bool likeMatches(QStringView text, QStringView pattern, Qt::CaseSensitivity cs)
{
    // Walks both strings and remembers the last % in starP and the text position it was tried from
    // in starT. On a mismatch that % swallows one more character and matching resumes behind it.
    // For "abcbd" and "a%bd", b matches but c is not d, so the % grows to "b" and then "bc", after
    // which "bd" fits. There is no recursion, and going back to the last % alone is enough.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    auto same = [cs](QChar a, QChar b) {
        return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
    };
    while (t < text.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'_' || (pattern[p] != u'%' && same(pattern[p], text[t])))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            // The % first stands for an empty run; the mismatch branch lengthens it.
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern may consist of % alone, each matching
    // nothing.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace

// Base of the compiled tree. The virtual destructor is needed because nodes are owned and deleted
// through pointers to this type.
struct FilterExpression::Node {
    virtual ~Node() = default;
    virtual bool test(RecordId record) const = 0;
};

namespace
{

// One side of a predicate: a field when the pointer is set, otherwise the literal. A null literal
// without a field is the NULL keyword.
struct Operand {
    const Field *field = nullptr;
    rtl::Variant literal;
    // Marks quoted text. It permits conversion in typedFor and the trailing * in compareTexts, and
    // is cleared once the literal has been converted.
    bool textLiteral = false;
};

} // namespace

// What every predicate reads: the data set's values and the options.
struct FilterExpression::Context {
    Context(const DataSet &dataSet, FilterOptions options) : dataSet(dataSet), options(options) {}

    rtl::Variant value(const Operand &operand, RecordId record) const
    {
        return operand.field ? dataSet.recordValue(record, operand.field) : operand.literal;
    }
    Qt::CaseSensitivity caseSensitivity() const
    {
        return options.testFlag(FilterOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                               : Qt::CaseSensitive;
    }

    // Held by reference: the data set must outlive the expression.
    const DataSet &dataSet;
    FilterOptions options;
};

namespace
{

using Node = FilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;
using Evaluator = FilterExpression::Context;

// AND and OR in one node. The first child that differs from isAnd decides: a false child ends an
// AND with false, a true one ends an OR with true, and later children are not tested. If none
// decides, the result is isAnd.
struct LogicalNode : Node {
    bool isAnd;
    std::vector<NodePtr> children;
    bool test(RecordId record) const override
    {
        for (const NodePtr &child : children) {
            if (child->test(record) != isAnd)
                return !isAnd;
        }
        return isAnd;
    }
};

// Plain inversion with no third "unknown" state: a comparison that is false because a value is
// null becomes true under NOT.
struct NotNode : Node {
    NodePtr child;
    bool test(RecordId record) const override { return !child->test(record); }
};

struct FilterPredicate : Node {
    explicit FilterPredicate(const Evaluator &evaluator) : evaluator(evaluator) {}
    const Evaluator &evaluator;
};

struct CompareNode : FilterPredicate {
    using FilterPredicate::FilterPredicate;
    Operand left, right;
    Compare op = Compare::Equal;

    bool test(RecordId record) const override
    {
        const rtl::Variant a = evaluator.value(left, record);
        const rtl::Variant b = evaluator.value(right, record);
        // A null on either side makes the comparison false whatever the operator, <> included; IS
        // NULL is the way to find nulls.
        if (a.isNull() || b.isNull())
            return false;
        // Two strings are compared here so that the case option applies; other pairs use the
        // variant's own ordering.
        if (a.type() == rtl::VarType::String && b.type() == rtl::VarType::String)
            return compareTexts(a.toString(), b.toString());
        try {
            const std::partial_ordering order = a <=> b;
            return holds(order);
        } catch (const rtl::Exception &) {
            return false; // values of kinds that do not compare
        }
    }

    bool compareTexts(const QString &a, const QString &b) const
    {
        const Qt::CaseSensitivity cs = evaluator.caseSensitivity();
        const bool partial = !evaluator.options.testFlag(FilterOption::NoPartialCompare) &&
                             (op == Compare::Equal || op == Compare::NotEqual);
        // A trailing * in a literal on the right means "starts with": Name = 'Sm*' matches Smith,
        // and <> gives the opposite. A * coming from a field's value, or used with < or >, is an
        // ordinary character.
        if (partial && right.textLiteral && b.endsWith(u'*')) {
            const bool match = a.startsWith(QStringView(b).chopped(1), cs);
            return op == Compare::Equal ? match : !match;
        }
        const int c = a.compare(b, cs);
        return holds(
            c < 0 ? std::partial_ordering::less
                  : (c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent));
    }

    // An unordered result satisfies no operator. NotEqual has to exclude it explicitly, because
    // unordered != 0 is true.
    bool holds(std::partial_ordering order) const
    {
        switch (op) {
        case Compare::Equal:
            return order == 0;
        case Compare::NotEqual:
            return order != 0 && order != std::partial_ordering::unordered;
        case Compare::Less:
            return order < 0;
        case Compare::LessEqual:
            return order <= 0;
        case Compare::Greater:
            return order > 0;
        case Compare::GreaterEqual:
            return order >= 0;
        }
        return false;
    }
};

struct IsNullNode : FilterPredicate {
    using FilterPredicate::FilterPredicate;
    Operand operand;
    bool negate = false;
    bool test(RecordId record) const override
    {
        // Comparing with negate flips the result: a null value gives true for IS NULL and false
        // for IS NOT NULL.
        return evaluator.value(operand, record).isNull() != negate;
    }
};

struct LikeNode : FilterPredicate {
    using FilterPredicate::FilterPredicate;
    Operand operand, pattern;
    bool negate = false;
    bool test(RecordId record) const override
    {
        const rtl::Variant text = evaluator.value(operand, record);
        const rtl::Variant like = evaluator.value(pattern, record);
        // Returned before negate is applied, so a null matches neither LIKE nor NOT LIKE.
        if (text.isNull() || like.isNull())
            return false;
        return likeMatches(text.toString(), like.toString(), evaluator.caseSensitivity()) != negate;
    }
};

struct InNode : FilterPredicate {
    using FilterPredicate::FilterPredicate;
    Operand operand;
    // One comparison per listed value, each with the default operator Equal, so the rules of
    // CompareNode hold here too, including a trailing * in a text literal.
    std::vector<CompareNode> choices;
    bool negate = false;
    bool test(RecordId record) const override
    {
        bool any = false;
        for (const CompareNode &choice : choices)
            any = any || choice.test(record);
        return any != negate;
    }
};

// An operand standing alone as a condition, such as a Boolean field. Null, and values that do not
// convert to a boolean, count as false.
struct TruthNode : FilterPredicate {
    using FilterPredicate::FilterPredicate;
    Operand operand;
    bool test(RecordId record) const override
    {
        const rtl::Variant v = evaluator.value(operand, record);
        try {
            return !v.isNull() && v.toBool();
        } catch (const rtl::Exception &) {
            return false;
        }
    }
};

// Recursive descent with one token of lookahead. OR binds loosest, then AND, then NOT, then a
// single predicate; errors leave as exceptions, and the nodes built so far are freed by their
// owning pointers.
class Parser
{
public:
    Parser(const QString &text, const Evaluator &evaluator)
        : m_text(text), m_tokens(tokenize(text)), m_evaluator(evaluator)
    {
    }

    NodePtr parse()
    {
        NodePtr root = parseOr();
        // A valid condition followed by something else, as in "A = 1 B", is an error and not
        // silently cut short.
        if (peek().kind != TokenKind::End)
            syntaxError(m_text, peek().position,
                        QStringLiteral("unexpected '%1'").arg(peek().text));
        return root;
    }

private:
    const Token &peek() const { return m_tokens[m_next]; }
    // Moves past the token unconditionally. Whoever takes the End token must throw, as
    // parseOperand does, because the next peek would run off the list.
    Token take() { return m_tokens[m_next++]; }
    qsizetype where(const Token &token) const
    {
        return token.position < 0 ? -1 - token.position : token.position;
    }
    bool takeKeyword(const char *word)
    {
        if (!isKeyword(peek(), word))
            return false;
        ++m_next;
        return true;
    }
    static bool isKeyword(const Token &token, const char *word)
    {
        // A negative position marks a quoted name, so [NOT] or "NULL" can be used as a field name.
        return token.position >= 0 && token.isKeyword(word);
    }

    NodePtr parseOr() { return parseLogical(false); }

    // Handles both levels: for OR the parts are AND chains, for AND they are parseNot results. "A
    // OR B AND C" thus becomes OR(A, AND(B, C)).
    NodePtr parseLogical(bool isAnd)
    {
        NodePtr first = isAnd ? parseNot() : parseLogical(true);
        // A single part is returned without a wrapper. A longer chain becomes one node with many
        // children, so "a AND b AND c" adds no depth however long it gets.
        if (!isKeyword(peek(), isAnd ? "AND" : "OR"))
            return first;
        auto node = std::make_unique<LogicalNode>();
        node->isAnd = isAnd;
        node->children.push_back(std::move(first));
        while (takeKeyword(isAnd ? "AND" : "OR"))
            node->children.push_back(isAnd ? parseNot() : parseLogical(true));
        return node;
    }

    NodePtr parseNot()
    {
        // Every parenthesis and NOT nests one level deeper here; the depth is
        // bounded so that no text can exhaust the stack while it is parsed,
        // evaluated or freed.
        if (m_depth >= maxNesting)
            syntaxError(m_text, where(peek()), QStringLiteral("expression nested too deeply"));
        ++m_depth;
        // Runs on each way out, exceptions included, so the counter reflects the current nesting
        // and not the number of parentheses seen.
        const auto leave = qScopeGuard([this] { --m_depth; });
        if (takeKeyword("NOT")) {
            auto node = std::make_unique<NotNode>();
            // Recurses to parseNot and not to parseOr, so NOT covers just the next condition: "NOT
            // A = 1 AND B = 2" means (NOT A = 1) AND B = 2.
            node->child = parseNot();
            return node;
        }
        if (peek().kind == TokenKind::LeftParen) {
            take();
            // Parentheses group conditions, not operands: in "(A) = 1" the = is left over and
            // parse rejects it.
            NodePtr inner = parseOr();
            expect(TokenKind::RightParen, ")");
            return inner;
        }
        return parsePredicate();
    }

    void expect(TokenKind kind, const char *what)
    {
        if (peek().kind != kind)
            syntaxError(m_text, where(peek()),
                        QStringLiteral("'%1' expected").arg(QLatin1String(what)));
        take();
    }

    NodePtr parsePredicate()
    {
        const Operand left = parseOperand();
        if (takeKeyword("IS")) {
            auto node = std::make_unique<IsNullNode>(m_evaluator);
            node->operand = left;
            node->negate = takeKeyword("NOT");
            if (!takeKeyword("NULL"))
                syntaxError(m_text, where(peek()), QStringLiteral("NULL expected"));
            return node;
        }
        // Here NOT may only introduce LIKE or IN; a NOT in front of the whole predicate was
        // already taken by parseNot.
        const bool negate = takeKeyword("NOT");
        if (takeKeyword("LIKE")) {
            auto node = std::make_unique<LikeNode>(m_evaluator);
            node->operand = left;
            node->pattern = parseOperand();
            node->negate = negate;
            return node;
        }
        if (takeKeyword("IN")) {
            auto node = std::make_unique<InNode>(m_evaluator);
            node->operand = left;
            node->negate = negate;
            expect(TokenKind::LeftParen, "(");
            // Runs at least once, so an empty list "IN ()" fails in parseOperand. The loop
            // condition consumes the comma as it tests for it.
            do {
                CompareNode choice(m_evaluator);
                choice.left = left;
                choice.right = typedFor(parseOperand(), left);
                node->choices.push_back(std::move(choice));
            } while (peek().kind == TokenKind::Comma && (take(), true));
            expect(TokenKind::RightParen, ")");
            return node;
        }
        if (negate)
            syntaxError(m_text, where(peek()), QStringLiteral("LIKE or IN expected"));
        // Without an operator the operand is itself the condition. A minus is not one: in "A - 1"
        // it stays unread and parse reports it.
        if (peek().kind != TokenKind::Symbol || peek().text == u"-") {
            auto node = std::make_unique<TruthNode>(m_evaluator);
            node->operand = left;
            return node;
        }
        const Token symbol = take();
        const Compare op = compareOf(symbol);
        Operand right = parseOperand();
        // Comparing with NULL would be false for every record, so "= NULL" is built as IS NULL and
        // "<> NULL" as IS NOT NULL. An ordering against NULL has no meaning and is refused.
        if (right.literal.isNull() && !right.field) {
            if (op != Compare::Equal && op != Compare::NotEqual)
                syntaxError(m_text, where(symbol),
                            QStringLiteral("NULL only compares with = or <>"));
            auto node = std::make_unique<IsNullNode>(m_evaluator);
            node->operand = left;
            node->negate = op == Compare::NotEqual;
            return node;
        }
        auto node = std::make_unique<CompareNode>(m_evaluator);
        node->op = op;
        // Each side is given the other as parsed, so the literal is converted whichever side it
        // stands on.
        node->left = typedFor(left, right);
        node->right = typedFor(right, left);
        return node;
    }

    Compare compareOf(const Token &symbol) const
    {
        const QString &s = symbol.text;
        if (s == u"=")
            return Compare::Equal;
        if (s == u"<>" || s == u"!=")
            return Compare::NotEqual;
        if (s == u"<")
            return Compare::Less;
        if (s == u"<=")
            return Compare::LessEqual;
        if (s == u">")
            return Compare::Greater;
        if (s == u">=")
            return Compare::GreaterEqual;
        syntaxError(m_text, where(symbol), QStringLiteral("unknown operator '%1'").arg(s));
    }

    // A text literal compared with a field of another type becomes a value
    // of that type (a date, a number), once.
    Operand typedFor(Operand operand, const Operand &other) const
    {
        // Fields, literals that are not quoted text, and literals facing a text field or another
        // literal stay as they are. Converting during parsing saves the work for each record and
        // reports a bad value, such as 'abc' against a number field, before any record is tested.
        if (operand.field || !operand.textLiteral || !other.field ||
            isTextType(other.field->dataType()))
            return operand;
        try {
            operand.literal = convertValue(operand.literal, other.field->dataType());
            // No longer text, so the rule for a trailing * must not apply to it.
            operand.textLiteral = false;
        } catch (const rtl::Exception &error) {
            throw rtl::DatabaseError(QStringLiteral("Filter expression '%1': '%2' is no value of "
                                                    "field '%3' (%4)")
                                         .arg(m_text, operand.literal.toString(),
                                              other.field->fieldName(), error.message()));
        }
        return operand;
    }

    Operand parseOperand()
    {
        Operand operand;
        bool negative = false;
        if (peek().kind == TokenKind::Symbol && peek().text == u"-") {
            take();
            negative = true;
            // A sign is accepted in front of a number only, so "-Total" is an error.
            if (peek().kind != TokenKind::Number)
                syntaxError(m_text, where(peek()), QStringLiteral("number expected"));
        }
        const Token token = take();
        switch (token.kind) {
        case TokenKind::Text:
            operand.literal = token.text;
            operand.textLiteral = true;
            return operand;
        case TokenKind::Number: {
            bool ok = false;
            // The sign joins the digits before conversion, because -9223372036854775808 fits in 64
            // bits while 9223372036854775808 does not.
            const QString digits = negative ? QStringLiteral("-") + token.text : token.text;
            // Whole numbers stay exact 64-bit integers. One that overflows falls through to the
            // double conversion instead of failing.
            if (!token.text.contains(u'.')) {
                const qint64 integer = digits.toLongLong(&ok);
                if (ok) {
                    operand.literal = integer;
                    return operand;
                }
            }
            const double real = digits.toDouble(&ok);
            if (!ok)
                syntaxError(m_text, token.position, QStringLiteral("invalid number"));
            operand.literal = real;
            return operand;
        }
        case TokenKind::Name:
            if (isKeyword(token, "NULL")) {
                operand.literal = rtl::Variant::null();
                return operand;
            }
            if (isKeyword(token, "TRUE") || isKeyword(token, "FALSE")) {
                operand.literal = isKeyword(token, "TRUE");
                return operand;
            }
            // Resolved once, while parsing; the tree keeps the pointer, so the field must exist
            // for as long as the expression is used.
            operand.field = m_evaluator.dataSet.findField(token.text);
            if (!operand.field)
                syntaxError(m_text, where(token),
                            QStringLiteral("field '%1' not found").arg(token.text));
            return operand;
        default:
            break;
        }
        syntaxError(m_text, where(token),
                    token.kind == TokenKind::End
                        ? QStringLiteral("operand expected")
                        : QStringLiteral("unexpected '%1'").arg(token.text));
    }

    static constexpr int maxNesting = 200;

    // A reference, so the text must outlive the parser; the constructor below uses the parser
    // within a single statement.
    const QString &m_text;
    QList<Token> m_tokens;
    int m_next = 0;
    int m_depth = 0;
    const Evaluator &m_evaluator;
};

} // namespace

FilterExpression::FilterExpression(const QString &text, const DataSet &dataSet,
                                   FilterOptions options)
    : m_context(std::make_unique<Context>(dataSet, options))
{
    // The context has to exist before parsing, since nodes keep a reference to it. It sits on the
    // heap, so its address stays fixed. A syntax error leaves this constructor as an exception.
    m_root = Parser(text, *m_context).parse();
}

// Defined here, where Node and Context are complete types, as their owning pointers need that to
// delete them.
FilterExpression::~FilterExpression() = default;

bool FilterExpression::matches(RecordId record) const
{
    // The root is set on every object that exists, because a failed parse throws from the
    // constructor.
    return m_root->test(record);
}

} // namespace db
