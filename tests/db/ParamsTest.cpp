/*
 * Checks how SQL text is searched for named placeholders and how the resulting parameters are
 * found, renamed, copied and typed. Params::parse() just reports names and the text with question
 * marks, while parseSql() builds the parameter list of an object and carries values over from the
 * list before it.
 */
#include "db/Params.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using db::FieldType;
using db::Params;

namespace
{

// The names are listed once per placeholder in order of appearance, so they line up with the
// question marks.
struct PlaceholderCase {
    const char *sql;
    QStringList names;
    const char *positional;
};

class Placeholders : public testing::TestWithParam<PlaceholderCase>
{
};

TEST_P(Placeholders, AreFoundOutsideLiteralsAndComments)
{
    const PlaceholderCase &c = GetParam();
    const db::ParsedSql parsed = Params::parse(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.names, c.names);
    EXPECT_EQ(parsed.positionalText, QString::fromUtf8(c.positional));
}

// Names keep their spelling and repeats are kept: ":P1" and ":p1" give two entries. A colon is
// left alone inside quotes and comments, in a "::" cast, and before a digit or a blank. An
// unterminated quote runs to the end of the text, so the ":P" in it is not a placeholder.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placeholders,
    testing::Values(
        PlaceholderCase{"WHERE FEC_PROC = :PDTFEC_PROC", {"PDTFEC_PROC"}, "WHERE FEC_PROC = ?"},
        PlaceholderCase{
            "A = :P1 AND B = :p1 OR C=:Ñandú", {"P1", "p1", "Ñandú"}, "A = ? AND B = ? OR C=?"},
        PlaceholderCase{"X = ':NOT' AND Y = \"a:b\" AND Z = :YES",
                        {"YES"},
                        "X = ':NOT' AND Y = \"a:b\" AND Z = ?"},
        PlaceholderCase{"X = 'it''s :NOT' || :YES", {"YES"}, "X = 'it''s :NOT' || ?"},
        PlaceholderCase{"SELECT a::text, :P FROM t", {"P"}, "SELECT a::text, ? FROM t"},
        PlaceholderCase{
            "SELECT 1 -- :NOT\n, :P /* :NOR */", {"P"}, "SELECT 1 -- :NOT\n, ? /* :NOR */"},
        PlaceholderCase{"TIME '10:30' , :9X, : P", {}, "TIME '10:30' , :9X, : P"},
        PlaceholderCase{"X = 'unterminated :P", {}, "X = 'unterminated :P"}));

TEST(Params, FoundByNameWithoutRegardToCase)
{
    Params params;
    params.createParam(FieldType::SmallInt, QStringLiteral("PSM_COD_EMPR"));
    params.paramByName(QStringLiteral("psm_cod_empr")).setAsSmallInt(3);
    EXPECT_EQ(params.findParam(QStringLiteral("Psm_Cod_Empr"))->asSmallInt(), 3);
    // findParam() answers a missing name with null, whereas paramByName() throws with the name in
    // the message.
    EXPECT_EQ(params.findParam(QStringLiteral("PIN_RMT_LOGP")), nullptr);
    try {
        params.paramByName(QStringLiteral("PIN_RMT_LOGP"));
        FAIL() << "no error";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No se encontró el parámetro 'PIN_RMT_LOGP'"));
    }
}

TEST(Params, ManyNamesDuplicatesAndRenamesAreFoundAsInTheList)
{
    Params params;
    for (int i = 1; i <= 5000; ++i)
        params.createParam(FieldType::Float, QStringLiteral("PFLCOD_TERC%1").arg(i)).setAsFloat(i);
    // Same name as the seventh parameter but for case, stored at index 5000. The loop below
    // expects 7 and not -7, so the first of two equal names wins.
    params.createParam(FieldType::Float, QStringLiteral("pflcod_terc7")).setAsFloat(-7);
    for (int i = 1; i <= 5000; ++i)
        ASSERT_EQ(params.paramByName(QStringLiteral("pflCOD_terc%1").arg(i)).asFloat(), i);

    // Index 9 held PFLCOD_TERC10. The new name must be found at once and the old one no longer.
    params[9].setName(QStringLiteral("RENOMBRADO"));
    EXPECT_EQ(params.findParam(QStringLiteral("renombrado")), &params[9]);
    EXPECT_EQ(params.findParam(QStringLiteral("PFLCOD_TERC10")), nullptr);
    // Here the whole parameter is replaced by assignment instead of setName(); lookup must notice
    // this too.
    params[6] = db::Param(QStringLiteral("OTRO"));
    EXPECT_EQ(params.findParam(QStringLiteral("PFLCOD_TERC7")), &params[5000])
        << "the later parameter of the name once the first is renamed";

    const Params copy = params;
    // The copy must return its own element, not one that belongs to the original list.
    EXPECT_EQ(copy.findParam(QStringLiteral("Otro")), &copy[6]);
    params.clear();
    EXPECT_EQ(params.findParam(QStringLiteral("PFLCOD_TERC1")), nullptr);
    params.createParam(FieldType::Integer, QStringLiteral("PFLCOD_TERC1"));
    EXPECT_EQ(params.findParam(QStringLiteral("PFLCOD_TERC1")), &params[0]);
}

TEST(Params, ParsingAgainKeepsTheValuesOfNamesThatStay)
{
    Params params;
    params.parseSql(QStringLiteral("WHERE A = :PA AND B = :PB"));
    params.paramByName(QStringLiteral("PA")).setAsInteger(1);
    params.paramByName(QStringLiteral("PB")).setAsString(QStringLiteral("x"));
    // PA disappears, PC is new and null, and ":pb" and ":PB" are one parameter. It keeps the
    // spelling, value and type from the first parse and takes the place of its first use.
    params.parseSql(QStringLiteral("WHERE B = :pb AND C = :PC AND B2 = :PB"));
    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params[0].name(), QStringLiteral("PB"));
    EXPECT_EQ(params[0].asString(), QStringLiteral("x"));
    EXPECT_EQ(params[0].dataType(), FieldType::String);
    EXPECT_EQ(params[1].name(), QStringLiteral("PC"));
    EXPECT_TRUE(params[1].isNull());
}

TEST(Params, TypedSettersSetTheDataTypeAndUnknownTypesTakeTheValues)
{
    db::Param param(QStringLiteral("P"));
    EXPECT_TRUE(param.isNull());
    // The parameter has no type yet, so it takes SmallInt from the qint16 value.
    param.setValue(rtl::Variant(qint16(5)));
    EXPECT_EQ(param.dataType(), FieldType::SmallInt);
    param.setValue(rtl::Variant(7.5)); // a declared type stays
    EXPECT_EQ(param.dataType(), FieldType::SmallInt);
    // A typed setter replaces the declared type, and the Date type cuts 45000.75 down to the whole
    // day 45000.
    param.setAsDate(rtl::DateTime(45000.75));
    EXPECT_EQ(param.dataType(), FieldType::Date);
    EXPECT_DOUBLE_EQ(param.asDateTime(), 45000.0);
    param.clear();
    EXPECT_TRUE(param.isNull());
    EXPECT_EQ(param.asInteger(), 0);
}

} // namespace
