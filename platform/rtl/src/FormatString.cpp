// The printf-like format() with the platform's directives.

#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace rtl
{

namespace
{

// Walks the format once, with m_pos as the place in the text and m_next as the next argument.
// Neither is reset, so an object serves a single run. It borrows the format, arguments and
// settings, which must outlive it.
class Formatter
{
public:
    Formatter(const QString &fmt, std::span<const FormatArg> args, const FormatSettings &settings)
        : m_fmt(fmt), m_args(args), m_settings(settings)
    {
    }

    QString run()
    {
        QString out;
        const qsizetype n = m_fmt.size();
        while (m_pos < n) {
            const QChar c = m_fmt.at(m_pos++);
            if (c != u'%') {
                out += c;
                continue;
            }
            // A "%" that ends the format is not a literal; it goes to directive, which throws.
            if (m_pos < n && m_fmt.at(m_pos) == u'%') {
                out += u'%';
                ++m_pos;
                continue;
            }
            out += directive();
        }
        return out;
    }

private:
    static constexpr int Unset = -1;

    // One directive after its "%": [index:][-][width][.precision]type.
    QString directive()
    {
        // The first number may be an index or a width, and only a following ":" tells. "%1:5d"
        // reads 1 as a zero-based index, then 5 as the width. Later directives go on from the
        // argument after the indexed one.
        int width = numberOrStar();
        if (width != Unset && peek() == u':') {
            ++m_pos;
            m_next = width;
            width = Unset;
        }
        bool leftAligned = false;
        if (peek() == u'-') {
            leftAligned = true;
            ++m_pos;
        }
        if (width == Unset)
            width = numberOrStar();
        int precision = Unset;
        if (peek() == u'.') {
            ++m_pos;
            precision = numberOrStar();
            // A "." with no number means precision 0, which differs from no precision: "%.f" asks
            // for no decimals, "%f" for two.
            if (precision == Unset)
                precision = 0;
        }
        if (m_pos >= m_fmt.size())
            invalid();
        const QChar type = m_fmt.at(m_pos++).toLower();
        QString text = convert(type, precision);
        // The width only pads with blanks; longer text is kept whole.
        if (width != Unset && text.size() < width)
            text = leftAligned ? text.leftJustified(width) : text.rightJustified(width);
        return text;
    }

    QString convert(QChar type, int precision)
    {
        switch (type.unicode()) {
        case u'd': {
            const FormatArg &a = take(FormatArg::Kind::Integer);
            const qint64 v = a.integer();
            // Negating in unsigned arithmetic also works for the lowest qint64, whose magnitude
            // does not fit the signed type. The sign is added after the zeros, so -5 with "%.3d"
            // gives "-005".
            const QString digits = QString::number(v < 0 ? 0 - quint64(v) : quint64(v));
            return (v < 0 ? QStringLiteral("-") : QString()) + zeroPadded(digits, precision);
        }
        case u'u': {
            const FormatArg &a = take(FormatArg::Kind::Integer);
            return zeroPadded(QString::number(unsignedBits(a)), precision);
        }
        case u'x': {
            const FormatArg &a = take(FormatArg::Kind::Integer);
            return zeroPadded(QString::number(unsignedBits(a), 16).toUpper(), precision);
        }
        case u'e':
            return floatToStrF(take(FormatArg::Kind::Float).floating(), FloatFormat::Exponent,
                               precision == Unset ? 15 : precision, 3, m_settings);
        case u'f':
            return fixed(FloatFormat::Fixed, precision == Unset ? 2 : precision);
        case u'g':
            return floatToStrF(take(FormatArg::Kind::Float).floating(), FloatFormat::General,
                               precision == Unset ? 15 : precision, 3, m_settings);
        case u'n':
            return fixed(FloatFormat::Number, precision == Unset ? 2 : precision);
        case u'm':
            return fixed(FloatFormat::Currency,
                         precision == Unset ? m_settings.currencyDecimals : precision);
        case u's': {
            const QString &text = take(FormatArg::Kind::Text).text();
            // For text the precision is a maximum length: "%.3s" turns "abcdef" into "abc".
            return precision != Unset && precision < text.size() ? text.left(precision) : text;
        }
        case u'p': {
            const void *p = take(FormatArg::Kind::Pointer).pointer();
            // Pads to two digits per byte of a pointer, 16 on a 64-bit platform.
            return QString::number(quintptr(p), 16)
                .toUpper()
                .rightJustified(int(sizeof(void *) * 2), u'0');
        }
        default:
            invalid();
        }
    }

    QString fixed(FloatFormat format, int decimals)
    {
        // The directive's precision is passed on as the decimals here, whereas "e" and "g" pass it
        // in the argument before that.
        return floatToStrF(take(FormatArg::Kind::Float).floating(), format, 18, decimals,
                           m_settings);
    }

    static quint64 unsignedBits(const FormatArg &a)
    {
        // An argument that is not wide is cut to 32 bits first, so -1 with "%x" gives "FFFFFFFF"
        // rather than sixteen F's.
        return a.isWide() ? quint64(a.integer()) : quint64(quint32(a.integer()));
    }

    static QString zeroPadded(const QString &digits, int precision)
    {
        return precision > digits.size() ? digits.rightJustified(precision, u'0') : digits;
    }

    // Gives a null character at the end, which matches no digit or mark, so callers can test it
    // without checking bounds.
    QChar peek() const { return m_pos < m_fmt.size() ? m_fmt.at(m_pos) : QChar(); }

    // Decimal digits, or "*" for the next integer argument; Unset when none.
    int numberOrStar()
    {
        if (peek() == u'*') {
            ++m_pos;
            // The star uses up an argument ahead of the value: "%*d" with 6 and 42 gives 42 in six
            // columns.
            return int(take(FormatArg::Kind::Integer).integer());
        }
        int value = Unset;
        while (peek().unicode() >= u'0' && peek().unicode() <= u'9') {
            value = (value == Unset ? 0 : value * 10) + (peek().unicode() - u'0');
            // Checked after each digit, so the next multiplication by ten cannot overflow an int.
            if (value > 100000)
                invalid();
            ++m_pos;
        }
        return value;
    }

    const FormatArg &take(FormatArg::Kind kind)
    {
        // An index given by "*" can be negative, so the sign is tested before the cast to size_t.
        if (m_next < 0 || size_t(m_next) >= m_args.size())
            throw ConversionError(
                QStringLiteral("No hay argumento para el formato '%1'").arg(m_fmt));
        const FormatArg &a = m_args[size_t(m_next++)];
        // Kinds must match exactly: an integer given to "%f" throws rather than being converted.
        if (a.kind() != kind)
            invalid();
        return a;
    }

    [[noreturn]] void invalid() const
    {
        throw ConversionError(
            QStringLiteral("El formato '%1' no es válido o no corresponde al argumento")
                .arg(m_fmt));
    }

    const QString &m_fmt;
    std::span<const FormatArg> m_args;
    const FormatSettings &m_settings;
    qsizetype m_pos = 0;
    int m_next = 0;
};

} // namespace

QString format(const QString &fmt, std::span<const FormatArg> args, const FormatSettings &settings)
{
    // Arguments that no directive uses are ignored without an error.
    return Formatter(fmt, args, settings).run();
}

} // namespace rtl
