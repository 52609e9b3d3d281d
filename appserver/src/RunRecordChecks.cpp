/*
 * Tests a run's dates, row counts, amounts and file name against each other and against the clock,
 * and words the first contradiction found. Amounts are never turned into floating point: they
 * become digit strings at one common scale, are added or subtracted digit by digit as on paper,
 * and are compared exactly. The helpers rely on one normal form, without leading zeros and with
 * zero never negative.
 */
#include "RunRecordChecks.h"

#include <algorithm>
#include <string>

namespace appserver
{

namespace
{

// A decimal as a sign and its digits at a common scale, most significant
// first, without leading zeros ("" is zero).
struct Scaled {
    bool negative = false;
    std::string digits;
};

// The scale must be at least the text's own number of decimals, since leftJustified pads but does
// not cut. At scale 2, "-12.5" becomes negative "1250" and "0.05" becomes "5".
Scaled scaled(const QString &text, int scale)
{
    Scaled value;
    QString digits = text;
    value.negative = digits.startsWith(QLatin1Char('-'));
    if (value.negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    digits = (point < 0 ? digits : digits.left(point)) + fraction.leftJustified(scale, u'0');
    value.digits = digits.toStdString();
    // For a text of zeros find_first_not_of gives npos, which min turns into the full size, so
    // everything is erased.
    value.digits.erase(0, std::min(value.digits.find_first_not_of('0'), value.digits.size()));
    // Without this "-0.0" and "0" would compare as different.
    if (value.digits.empty())
        value.negative = false;
    return value;
}

int scaleOf(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// Needs both inputs free of leading zeros: then the longer one is larger, and equal lengths
// compare as text.
int compareMagnitudes(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string addMagnitudes(const std::string &a, const std::string &b)
{
    std::string sum;
    int carry = 0;
    // The carry keeps the loop going past the longer number: "95" + "7" gives 2, 0 and a last 1,
    // so "102".
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int digit = carry + (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) +
                          (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        sum.insert(sum.begin(), char('0' + digit % 10));
        carry = digit / 10;
    }
    return sum;
}

// a - b for a >= b.
std::string subtractMagnitudes(const std::string &a, const std::string &b)
{
    std::string difference;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int digit =
            (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        // borrow already belongs to this digit here, so 10 is added back exactly when it went
        // below zero. "100" - "1" yields "099", and the erase below leaves "99".
        difference.insert(difference.begin(), char('0' + digit + 10 * borrow));
    }
    difference.erase(0, std::min(difference.find_first_not_of('0'), difference.size()));
    return difference;
}

Scaled add(const Scaled &a, const Scaled &b)
{
    if (a.negative == b.negative)
        return {a.negative && !a.digits.empty(), addMagnitudes(a.digits, b.digits)};
    // With opposite signs the smaller magnitude is taken from the larger, whose sign wins; equal
    // ones give the plain, non-negative zero.
    const int order = compareMagnitudes(a.digits, b.digits);
    if (order == 0)
        return {};
    return order > 0 ? Scaled{a.negative, subtractMagnitudes(a.digits, b.digits)}
                     : Scaled{b.negative, subtractMagnitudes(b.digits, a.digits)};
}

bool hasControlCharacter(const QString &text)
{
    // The line and paragraph separators have Unicode categories of their own, so the control
    // category alone would let them through.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

} // namespace

bool isDecimalDifference(const QString &minuend, const QString &subtrahend,
                         const QString &difference)
{
    // The largest scale of the three keeps every decimal. For 100.5, 200 and -99.50 it is 2, and
    // 20000 - 9950 = 10050 matches.
    const int scale = std::max({scaleOf(minuend), scaleOf(subtrahend), scaleOf(difference)});
    // minuend = subtrahend + difference
    const Scaled expected = scaled(minuend, scale);
    const Scaled sum = add(scaled(subtrahend, scale), scaled(difference, scale));
    return expected.negative == sum.negative && expected.digits == sum.digits;
}

QString contradictionIn(const RunFigures &run, const QDateTime &now)
{
    const QDateTime latest = now.addDays(1);
    if (run.finished < run.started)
        return QStringLiteral("el fin de la corrida (%1) es anterior a su inicio (%2)")
            .arg(run.finished.toString(Qt::ISODate), run.started.toString(Qt::ISODate));
    if (run.finished > latest)
        return QStringLiteral("la corrida termina en el futuro (%1)")
            .arg(run.finished.toString(Qt::ISODate));
    // Exactly one year ahead still passes; the day after is refused.
    if (run.processDate > now.date().addYears(1))
        return QStringLiteral("la fecha de proceso %1 está a más de un año en el futuro")
            .arg(run.processDate.toString(Qt::ISODate));
    // Failed rows are tested first and then subtracted, which avoids a sum of two large counts
    // that could overflow. With 10 read and 3 failed, up to 7 lines pass; fewer are no
    // contradiction.
    if (run.rowsFailed > run.rowsRead || run.lines > run.rowsRead - run.rowsFailed)
        return QStringLiteral("las líneas escritas (%1) y las filas fallidas (%2) suman más que "
                              "las filas leídas (%3)")
            .arg(run.lines)
            .arg(run.rowsFailed)
            .arg(run.rowsRead);
    if (run.rowsWithoutNature > run.lines)
        return QStringLiteral("las filas sin naturaleza (%1) son más que las líneas escritas (%2)")
            .arg(run.rowsWithoutNature)
            .arg(run.lines);
    if (!isDecimalDifference(run.debit, run.credit, run.difference))
        return QStringLiteral("la diferencia %1 no es el débito %2 menos el crédito %3")
            .arg(run.difference, run.debit, run.credit);
    if (hasControlCharacter(run.fileName))
        return QStringLiteral("el nombre del archivo trae caracteres de control");
    return {};
}

} // namespace appserver
