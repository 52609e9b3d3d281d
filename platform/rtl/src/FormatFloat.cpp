// Float patterns: digit placeholders, decimal point, grouping, scientific
// notation, literal text and up to three sections.

#include "DecimalDigits.h"
#include "rtl/Format.h"

#include <cmath>
#include <vector>

namespace rtl
{

namespace
{

// One section of a pattern, read into the tokens that produce output and the
// facts that decide rounding and padding.
struct Section {
    enum class Kind { IntegerDigit, Point, FractionDigit, Exponent, Literal };
    struct Token {
        Kind kind;
        int index = 0;         // placeholder number within its part
        QString text;          // literal text; for an exponent: "E" or "e"
        bool plusSign = false; // exponent written E+ (else E-)
        int exponentDigits = 0;
    };

    // In pattern order, which is also the order of output.
    std::vector<Token> tokens;
    // Counts both "0" and "#" placeholders before the point.
    int integerCount = 0;
    int fractionCount = 0;
    int firstIntegerZero = -1; // number of the first integer "0" placeholder
    int minIntegerDigits = 0;  // from the first integer "0" to the point
    int minFractionDigits = 0; // up to the last fraction "0"
    bool grouped = false;
    bool scientific = false;
    bool hasPoint = false;
};

// Splits a pattern at the ";" that stand outside quotes; three at most.
QStringList sectionsOf(const QString &pattern)
{
    // The quotes stay in the sections, because parseSection needs them to tell literal text from
    // placeholders.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            // Whatever follows a third ";" is dropped.
            if (sections.size() == 3)
                return sections;
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

Section::Token placeholder(Section::Kind kind, int index)
{
    Section::Token t;
    t.kind = kind;
    t.index = index;
    return t;
}

Section parseSection(const QString &text)
{
    Section s;
    using Kind = Section::Kind;
    // Neighbouring literal characters are joined into one token.
    auto literal = [&s](const QString &t) {
        if (!s.tokens.empty() && s.tokens.back().kind == Kind::Literal)
            s.tokens.back().text += t;
        else
            s.tokens.push_back({Kind::Literal, 0, t});
    };
    bool inExponent = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            literal(text.mid(i + 1, stop - i - 1));
            // Stops on the closing quote, which the loop's own step then passes.
            i = stop;
        } else if ((c == u'0' || c == u'#') && !inExponent) {
            if (!s.hasPoint) {
                // Every placeholder from the first "0" on is mandatory, even a "#": "#0##" has its
                // first zero at 1 of 4 placeholders, so at least 3 digits are shown.
                if (c == u'0' && s.firstIntegerZero < 0)
                    s.firstIntegerZero = s.integerCount;
                s.tokens.push_back(placeholder(Kind::IntegerDigit, s.integerCount++));
            } else {
                // The last "0" wins: "0.0#0#" needs at least 3 decimals.
                if (c == u'0')
                    s.minFractionDigits = s.fractionCount + 1;
                s.tokens.push_back(placeholder(Kind::FractionDigit, s.fractionCount++));
            }
        } else if ((c == u'0' || c == u'#') && inExponent) {
            // The last token is still the exponent here, since any character other than "0" and
            // "#" ends the exponent. A "#" adds no width.
            if (c == u'0')
                ++s.tokens.back().exponentDigits;
        } else if (c == u'.' && !inExponent) {
            // Further points are ignored.
            if (!s.hasPoint) {
                s.hasPoint = true;
                s.tokens.push_back(placeholder(Kind::Point, 0));
            }
        } else if (c == u',' && !inExponent) {
            // A comma anywhere before the point turns grouping on and is not written itself; where
            // the separators go depends on the digits alone.
            if (!s.hasPoint)
                s.grouped = true;
        } else if ((c == u'E' || c == u'e') && !s.scientific && i + 1 < text.size() &&
                   (text.at(i + 1) == u'+' || text.at(i + 1) == u'-')) {
            // An E counts only with a sign directly after it; otherwise it is literal text.
            s.scientific = true;
            inExponent = true;
            s.tokens.push_back({Kind::Exponent, 0, QString(c), text.at(i + 1) == u'+'});
            // Skips the sign. The `continue` is needed because the check at the end of the loop
            // would see the E and leave the exponent at once.
            ++i;
            continue;
        } else {
            literal(QString(c));
        }
        if (inExponent && c != u'0' && c != u'#')
            inExponent = false;
    }
    if (s.firstIntegerZero >= 0)
        s.minIntegerDigits = s.integerCount - s.firstIntegerZero;
    return s;
}

bool isEmptySection(const QStringList &sections, int index)
{
    // A section that is absent and one left empty, as in "0;;", are treated alike.
    return index >= sections.size() || sections.at(index).isEmpty();
}

// Turns rounded digits into text by walking the section's tokens. It holds references to both the
// section and the settings, which must outlive it.
class SectionRenderer
{
public:
    SectionRenderer(const Section &section, const FormatSettings &settings)
        : m_section(section), m_settings(settings)
    {
    }

    // The digits of the magnitude `d` (already rounded) in the section's layout.
    QString render(const DecimalDigits &d, bool withMinusSign) const
    {
        QByteArray integer;
        QByteArray fraction;
        int exponent = 0;
        if (m_section.scientific) {
            if (!d.isZero()) {
                // 1234.5 in "0.00E+00" arrives rounded to digits 123 with exponent 4. The one
                // integer placeholder takes "1", the exponent becomes 4 - 1 = 3, and the result is
                // "1.23E+03".
                integer = d.leadingDigits(m_section.integerCount);
                exponent = d.exponent - m_section.integerCount;
            }
            // The same digits with the point moved behind the integer placeholders, so that
            // fractionDigits yields what follows: "23" in that example.
            fraction = DecimalDigits{false, d.digits, m_section.integerCount}.fractionDigits(
                m_section.fractionCount);
        } else {
            integer = d.integerDigits();
            fraction = d.fractionDigits(m_section.fractionCount);
        }
        if (integer.size() < m_section.minIntegerDigits)
            integer.prepend(QByteArray(m_section.minIntegerDigits - integer.size(), '0'));
        // Drops trailing zeros that only "#" placeholders would show: 1.5 in "0.0##" keeps one
        // decimal.
        while (fraction.size() > m_section.minFractionDigits && fraction.endsWith('0'))
            fraction.chop(1);

        QString out = withMinusSign ? QStringLiteral("-") : QString();
        const bool grouped = m_section.grouped && !m_section.scientific;
        const QString integerText =
            grouped ? groupThousands(integer, m_settings.thousandSeparator) : QString();
        bool integerWritten = false;
        auto writeIntegerIfNone = [&]() {
            // A pattern without integer placeholders still shows the integer
            // part, just before the decimals.
            if (m_section.integerCount == 0 && !integerWritten) {
                out += grouped ? integerText : QString::fromLatin1(integer);
                integerWritten = true;
            }
        };
        // How many digits there are beyond the placeholders; negative when there are too few.
        // Placeholders are matched from the right, so literals between them keep their place:
        // 12345 in "00-00" gives "123-45".
        const int offset = int(integer.size()) - m_section.integerCount;
        for (const Section::Token &t : m_section.tokens) {
            switch (t.kind) {
            case Section::Kind::IntegerDigit: {
                // The first placeholder also writes all surplus digits. When digits are missing,
                // `last` is negative for the leftmost placeholders and they write nothing.
                const int first = t.index == 0 ? 0 : t.index + offset;
                const int last = t.index + offset;
                for (int j = qMax(first, 0); j <= last; ++j)
                    out += integerDigit(integer, j, grouped);
                break;
            }
            case Section::Kind::Point:
                writeIntegerIfNone();
                // With all decimals trimmed the point goes too: 5 in "0.##" is "5".
                if (!fraction.isEmpty())
                    out += m_settings.decimalSeparator;
                break;
            case Section::Kind::FractionDigit:
                writeIntegerIfNone();
                if (t.index < fraction.size())
                    out += QLatin1Char(fraction.at(t.index));
                break;
            case Section::Kind::Exponent:
                writeIntegerIfNone();
                out += t.text;
                // A minus is written for E+ and E- alike; a plus only for E+.
                if (exponent < 0)
                    out += u'-';
                else if (t.plusSign)
                    out += u'+';
                out += QString::number(std::abs(exponent)).rightJustified(t.exponentDigits, u'0');
                break;
            case Section::Kind::Literal:
                out += t.text;
                break;
            }
        }
        return out;
    }

private:
    // Digit j of the integer part, followed by a thousands separator when
    // grouping and a multiple of three digits remains.
    QString integerDigit(const QByteArray &integer, int j, bool grouped) const
    {
        QString out(QLatin1Char(integer.at(j)));
        // In 1234567 the digits at 0 and 3 have 6 and 3 digits after them, so a separator follows
        // each.
        const int remaining = int(integer.size()) - 1 - j;
        if (grouped && remaining > 0 && remaining % 3 == 0 &&
            !m_settings.thousandSeparator.isNull())
            out += m_settings.thousandSeparator;
        return out;
    }

    const Section &m_section;
    const FormatSettings &m_settings;
};

DecimalDigits roundedFor(const Section &section, double value)
{
    DecimalDigits d = DecimalDigits::of(value, MeaningfulDigits);
    // Significant digits are the integer and fraction placeholders together, but at least one.
    if (section.scientific)
        d.roundToSignificant(qMax(1, section.integerCount + section.fractionCount));
    else
        d.roundToDecimals(section.fractionCount);
    return d;
}

} // namespace

QString formatFloat(const QString &pattern, double value, const FormatSettings &settings)
{
    // Infinities and NaN ignore the pattern and get the texts of floatToStr.
    if (pattern.isEmpty() || !std::isfinite(value))
        return floatToStr(value, settings);
    const QStringList sections = sectionsOf(pattern);
    const bool hasZeroSection = !isEmptySection(sections, 2);
    int chosen = 0;
    // Without a zero section, zero uses the first one. A negative value does so when the second is
    // missing or empty.
    if (value == 0 && hasZeroSection)
        chosen = 2;
    else if (value < 0 && !isEmptySection(sections, 1))
        chosen = 1;
    const Section section = parseSection(sections.at(chosen));
    const DecimalDigits d = roundedFor(section, value);
    // This can be known only after rounding with the chosen section: -0.001 in "0.00;(0.00)" first
    // picks the second section, then shows as "0.00".
    if (d.isZero() && value != 0) {
        // What rounds to zero shows as zero: the zero section, or the
        // positive one without sign.
        const Section zero = parseSection(sections.at(hasZeroSection ? 2 : 0));
        return SectionRenderer(zero, settings).render(DecimalDigits(), false);
    }
    // The minus is added only when a negative value falls back on the first section. A negative
    // section supplies its own marks: -2.5 in "0.0;(0.0)" gives "(2.5)".
    return SectionRenderer(section, settings).render(d, value < 0 && chosen == 0);
}

} // namespace rtl
