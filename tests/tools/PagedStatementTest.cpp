// The movement statement cut into packets: the statements of the bounds and
// of a packet on each engine, the statements that stay whole, and the ranges.
#include "PagedStatement.h"

#include <gtest/gtest.h>

namespace exportcli
{

namespace
{

// Checks the cutting of one SELECT into packets as pure text and values, with no database.
// pagedStatement either yields a bounds statement and a packet statement or declines; packetRanges
// turns the bounds into ranges, and packetParams binds one range to the packet statement. The
// tests take these steps in that order. This text ends in its WHERE clause so that cases can
// append conditions to it, and its line breaks come out as single blanks in the expected
// statements.
const QString movement = QStringLiteral("SELECT COD_UNEG,COD_CCOS,COD_CUEN,\n"
                                        "VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC \n"
                                        "FROM NM_SAPMC\n"
                                        "WHERE FEC_PROC = :PDTFEC_PROC AND COD_EMPR = 1");

TEST(PagedStatement, BoundsAndPacketStatementsOfEachEngine)
{
    const std::optional<PagedStatement> sqlite =
        pagedStatement(Engine::Sqlite, movement + " OR NIT_TERC IS NULL");
    ASSERT_TRUE(sqlite);
    // SQLite places are plain positions from 0: ten rows give DESDE 0, HASTA 9 and FILAS 10. The
    // parentheses keep a condition with OR in one piece.
    EXPECT_EQ(sqlite->boundsStatement(),
              "SELECT 0 AS DESDE, COUNT(*) - 1 AS HASTA, COUNT(*) AS FILAS FROM NM_SAPMC "
              "WHERE (FEC_PROC = :PDTFEC_PROC AND COD_EMPR = 1 OR NIT_TERC IS NULL)");
    // A range runs up to but not including its end: from 4 to 7 becomes LIMIT 3 OFFSET 4, the
    // places 4, 5 and 6.
    EXPECT_EQ(sqlite->packetStatement(),
              "SELECT COD_UNEG,COD_CCOS,COD_CUEN, VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC FROM "
              "NM_SAPMC WHERE (FEC_PROC = :PDTFEC_PROC AND COD_EMPR = 1 OR NIT_TERC IS NULL) "
              "LIMIT :PHASTA_PAQU - :PDESDE_PAQU OFFSET :PDESDE_PAQU");

    const std::optional<PagedStatement> pg = pagedStatement(Engine::Postgres, movement);
    ASSERT_TRUE(pg);
    EXPECT_EQ(pg->boundsStatement(),
              "SELECT CAST(MIN(ctid) AS TEXT) AS DESDE, CAST(MAX(ctid) AS TEXT) AS HASTA, "
              "COUNT(*) AS FILAS FROM NM_SAPMC WHERE (FEC_PROC = :PDTFEC_PROC AND COD_EMPR = 1)");
    // AND binds tighter than OR, so without the parentheses the ctid limits could apply to just
    // part of a condition. The >= and < pair lets neighbouring ranges share a bound without
    // sharing a row.
    EXPECT_EQ(pg->packetStatement(),
              "SELECT COD_UNEG,COD_CCOS,COD_CUEN, VAL_TRAN,NAT_TRAN,OBS_ERVA,NIT_TERC FROM "
              "NM_SAPMC WHERE (FEC_PROC = :PDTFEC_PROC AND COD_EMPR = 1) AND ctid >= "
              "CAST(:PDESDE_PAQU AS TID) AND ctid < CAST(:PHASTA_PAQU AS TID) ORDER BY ctid");
}

TEST(PagedStatement, StatementsWhoseRowsPacketsWouldChangeStayWhole)
{
    // Besides the unknown engine, these are statements with an ordering (found in lower case too),
    // grouping or limit, with their own use of rowid or ctid, without a WHERE, or with a table
    // alias.
    const QList<std::pair<Engine, QString>> cases{
        {Engine::Other, movement},
        {Engine::Sqlite, movement + " order by COD_CUEN"},
        {Engine::Postgres, movement + " GROUP BY COD_UNEG"},
        {Engine::Sqlite, movement + " LIMIT 10"},
        {Engine::Sqlite, movement + " AND rowid > 5"},
        {Engine::Postgres, movement + " AND ctid > '(0,1)'"},
        {Engine::Sqlite, "SELECT COD_UNEG FROM NM_SAPMC"},
        {Engine::Sqlite, "SELECT COD_UNEG FROM NM_SAPMC M WHERE M.COD_EMPR = 1"},
    };
    for (const auto &[engine, statement] : cases)
        EXPECT_FALSE(pagedStatement(engine, statement)) << statement.toStdString();
}

TEST(PagedStatement, RangesCoverThePlacesOnce)
{
    struct Case {
        Engine engine;
        QString first, last;
        qint64 rows;
        int packetRows;
        QList<std::pair<QVariant, QVariant>> ranges;
    };
    // Bounds are inclusive, range ends are not: 1 to 10 by 3 closes with {10, 11}. In the third
    // case 10 rows at 5 a packet make 2 packets, so 1000 places are cut in steps of 500.
    // PostgreSQL ranges go by whole pages, so six rows on page 7 stay one range even at 2 rows a
    // packet. No rows, reversed bounds or a malformed place give no range.
    const QList<Case> cases{
        {Engine::Sqlite, "1", "10", 10, 3, {{1, 4}, {4, 7}, {7, 10}, {10, 11}}},
        {Engine::Sqlite, "5", "5", 1, 3, {{5, 6}}},
        {Engine::Sqlite, "1", "1000", 10, 5, {{1, 501}, {501, 1001}}},
        {Engine::Postgres,
         "(0,1)",
         "(2,5)",
         100,
         40,
         {{"(0,0)", "(1,0)"}, {"(1,0)", "(2,0)"}, {"(2,0)", "(3,0)"}}},
        {Engine::Postgres, "(7,3)", "(7,9)", 6, 2, {{"(7,0)", "(8,0)"}}},
        {Engine::Sqlite, "", "", 0, 3, {}},
        {Engine::Sqlite, "9", "1", 3, 1, {}},
        {Engine::Postgres, "7", "(7,9)", 6, 2, {}},
    };
    for (const Case &c : cases) {
        QList<std::pair<QVariant, QVariant>> ranges;
        for (const PacketRange &range :
             packetRanges(c.engine, c.first, c.last, c.rows, c.packetRows))
            ranges.append({range.from, range.to});
        EXPECT_EQ(ranges, c.ranges) << c.first.toStdString() << ".." << c.last.toStdString();
    }
}

TEST(PagedStatement, PacketParametersFollowTheStatementOnes)
{
    db::Params statement;
    statement.createParam(db::FieldType::Date, "PDTFEC_PROC").setAsDate(rtl::DateTime(36000));
    const db::Params sqlite = packetParams(Engine::Sqlite, statement, {qint64(4), qint64(7)});
    // The statement's own parameter stays first and unchanged, followed by the two bounds of the
    // range.
    ASSERT_EQ(sqlite.count(), 3);
    EXPECT_EQ(sqlite.at(0).asDate(), rtl::DateTime(36000));
    EXPECT_EQ(sqlite.paramByName("PDESDE_PAQU").asLargeInt(), 4);
    EXPECT_EQ(sqlite.paramByName("PHASTA_PAQU").asLargeInt(), 7);
    const db::Params pg = packetParams(Engine::Postgres, statement, {"(1,0)", "(2,0)"});
    EXPECT_EQ(pg.paramByName("PDESDE_PAQU").asString(), "(1,0)");
    // Bound as text because the packet statement casts it to TID itself.
    EXPECT_EQ(pg.paramByName("PHASTA_PAQU").dataType(), db::FieldType::String);
}

} // namespace

} // namespace exportcli
