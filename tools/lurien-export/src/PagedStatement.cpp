/*
 * Splits a simple SELECT into packet statements that differ only in two bound places.
 * pagedStatement() takes the text apart, boundsStatement() asks for the first place, the last
 * place and the row count, packetRanges() turns those three into half-open ranges, and
 * packetParams() binds one range for packetStatement(). A place is a row position on SQLite and a
 * table block on PostgreSQL, and the same engine value has to be passed at each step for the texts
 * and bounds to fit together.
 */
#include "PagedStatement.h"

#include <QRegularExpression>

#include <algorithm>

namespace exportcli
{

namespace
{

const QString fromParam = QStringLiteral("PDESDE_PAQU");
const QString toParam = QStringLiteral("PHASTA_PAQU");

// A row's place in a PostgreSQL table, and a bound place: a tid text cast.
const QString tablePlace = QStringLiteral("ctid");

QString placeValue(const QString &param)
{
    return QStringLiteral("CAST(:%1 AS TID)").arg(param);
}

// "(block,item)" of a PostgreSQL tid; the block, or -1 when it is no tid.
qint64 blockOf(const QString &tid)
{
    // The item number is checked but not used, since ranges are cut at whole blocks: "(12,7)"
    // gives 12.
    static const QRegularExpression pattern(QStringLiteral("^\\((\\d+),(\\d+)\\)$"));
    const QRegularExpressionMatch match = pattern.match(tid.trimmed());
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QVariant placeBound(Engine engine, qint64 value)
{
    if (engine == Engine::Sqlite)
        return QVariant(value);
    // Items within a block count from 1, so "(12,0)" sorts before each row of block 12 and after
    // those of block 11. It serves as the start of one range and the excluded end of another.
    return QVariant(QStringLiteral("(%1,0)").arg(value));
}

} // namespace

Engine engineOf(const QString &identifier)
{
    if (identifier.compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0)
        return Engine::Sqlite;
    if (identifier.compare(QLatin1String("PG"), Qt::CaseInsensitive) == 0)
        return Engine::Postgres;
    return Engine::Other;
}

QString PagedStatement::boundsStatement() const
{
    // With no rows HASTA is -1, which lies below DESDE, and packetRanges() then gives no ranges.
    if (engine == Engine::Sqlite)
        return QStringLiteral(
                   "SELECT 0 AS DESDE, COUNT(*) - 1 AS HASTA, COUNT(*) AS FILAS %1 WHERE (%2)")
            .arg(from, condition);
    return QStringLiteral("SELECT CAST(MIN(%1) AS TEXT) AS DESDE, CAST(MAX(%1) AS TEXT) AS HASTA, "
                          "COUNT(*) AS FILAS %2 WHERE (%3)")
        .arg(tablePlace, from, condition);
}

QString PagedStatement::packetStatement() const
{
    // The range [1000, 2000) becomes LIMIT 1000 OFFSET 1000.
    if (engine == Engine::Sqlite)
        return QStringLiteral("%1 %2 WHERE (%3) LIMIT :%5 - :%4 OFFSET :%4")
            .arg(select, from, condition, fromParam, toParam);
    // The parentheses keep an OR in the condition from escaping the place limits. The texts go
    // into one arg() call, which replaces the markers in a single pass, so a "%1" inside the
    // condition stays as it is.
    return QStringLiteral("%1 %2 WHERE (%3) AND %4 >= %5 AND %4 < %6 ORDER BY %4")
        .arg(select, from, condition, tablePlace, placeValue(fromParam), placeValue(toParam));
}

std::optional<PagedStatement> pagedStatement(Engine engine, const QString &statement)
{
    if (engine == Engine::Other)
        return std::nullopt;
    static const QRegularExpression parts(
        QStringLiteral("^\\s*(SELECT\\b.*?)\\s+(FROM\\s+\\w+)\\s+WHERE\\s+(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // These words are looked for in the condition alone, and anywhere in it: even a quoted 'ORDER'
    // makes the statement count as one that cannot be cut.
    static const QRegularExpression reshaping(
        QStringLiteral("\\b(ORDER|GROUP|HAVING|LIMIT|OFFSET|FETCH|UNION|WINDOW|ROWID|CTID)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = parts.match(statement);
    if (!match.hasMatch() || reshaping.match(match.captured(3)).hasMatch())
        return std::nullopt;
    PagedStatement paged;
    paged.engine = engine;
    paged.select = match.captured(1).simplified();
    paged.from = match.captured(2).simplified();
    paged.condition = match.captured(3);
    return paged;
}

QList<PacketRange> packetRanges(Engine engine, const QString &first, const QString &last,
                                qint64 rows, int packetRows)
{
    qint64 low = -1;
    qint64 high = -1;
    if (engine == Engine::Sqlite) {
        bool okLow = false;
        bool okHigh = false;
        low = first.toLongLong(&okLow);
        high = last.toLongLong(&okHigh);
        if (!okLow || !okHigh)
            return {};
    } else {
        low = blockOf(first);
        high = blockOf(last);
    }
    if (low < 0 || high < low || rows <= 0 || packetRows <= 0)
        return {};
    // Both divisions round up, so there are never more ranges than packets. Blocks 0 to 9 with 100
    // rows and packetRows 30 give 4 packets, a span of 10 and a width of 3: [0,3), [3,6), [6,9)
    // and [9,10). On PostgreSQL the rows per packet vary with how full the blocks are and how many
    // of their rows meet the condition.
    const qint64 packets = std::max<qint64>(1, (rows + packetRows - 1) / packetRows);
    const qint64 span = high - low + 1;
    const qint64 width = std::max<qint64>(1, (span + packets - 1) / packets);
    QList<PacketRange> ranges;
    for (qint64 from = low; from <= high; from += width)
        ranges.append(
            {placeBound(engine, from), placeBound(engine, std::min(from + width, high + 1))});
    return ranges;
}

db::Params packetParams(Engine engine, const db::Params &statementParams, const PacketRange &range)
{
    db::Params params = statementParams;
    // The type follows what placeBound() made: a number for LIMIT and OFFSET, or a text that the
    // statement casts to TID.
    const db::FieldType type =
        engine == Engine::Sqlite ? db::FieldType::LargeInt : db::FieldType::String;
    params.createParam(type, fromParam).setValue(rtl::Variant::fromQVariant(range.from));
    params.createParam(type, toParam).setValue(rtl::Variant::fromQVariant(range.to));
    return params;
}

} // namespace exportcli
