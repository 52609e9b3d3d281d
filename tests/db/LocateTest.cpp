/*
 * Checks locate(), which moves the cursor to a match, and lookup(), which returns values of the
 * match and leaves the cursor alone. The parameterized cases run both on the same keys and compare
 * them with one expected name; the single tests cover filters, scroll events, several result
 * fields and wrong arguments.
 */
#include "DataSetFixtures.h"

#include <gtest/gtest.h>

using db::LocateOption;
using rtl::Variant;

namespace
{

// An expected null is not the same as an Empty one: null means a record was found whose name is
// null.
struct LocateCase {
    const char *fields;
    Variant keys;
    db::LocateOptions options;
    Variant expected; // nom_mpio of the match, Empty when none
};

class Locate : public testing::TestWithParam<LocateCase>
{
};

TEST_P(Locate, FindsTheFirstMatchingRecord)
{
    const LocateCase &c = GetParam();
    auto ds = dbtest::makeDivisions();
    // Starting from the last record shows that the search covers the whole set and not just what
    // follows the cursor.
    ds->last();
    const int before = ds->recNo();
    const bool found = ds->locate(QString::fromUtf8(c.fields), c.keys, c.options);
    EXPECT_EQ(found, !c.expected.isEmpty());
    if (found)
        EXPECT_TRUE(ds->fieldByName(QStringLiteral("nom_mpio"))->value() == c.expected);
    else
        EXPECT_EQ(ds->recNo(), before) << "a failed locate leaves the cursor";
    if (c.options) // lookup always matches exactly
        return;
    const Variant looked =
        ds->lookup(QString::fromUtf8(c.fields), c.keys, QStringLiteral("nom_mpio"));
    // lookup() returns null both for no match and for a match with a null name, so it cannot tell
    // the two apart.
    EXPECT_TRUE(c.expected.isEmpty() ? looked.isNull() : looked == c.expected);
}

// A default-constructed Variant is Empty. It is defined above the suite so that it is initialized
// before the cases copy it.
const Variant none;

// Key values are converted for comparison: 169.0 and the text "170" match integer columns, while
// "x" simply finds nothing. "BOG" as a partial key stops at "BOGOTA D.C.", and "bog" needs
// CaseInsensitive as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locate,
    testing::Values(
        LocateCase{"cod_pais", Variant(169), {}, Variant("ANTIOQUIA")},
        LocateCase{"cod_pais;cod_dpto", Variant::arrayOf({169, 11}), {}, Variant("BOGOTA D.C.")},
        LocateCase{
            "COD_PAIS;cod_dpto;cod_mpio", Variant::arrayOf({169, 11, 1}), {}, Variant("Bogota")},
        LocateCase{"cod_pais;cod_dpto", Variant::arrayOf({169, 99}), {}, none},
        LocateCase{"cod_pais", Variant(169.0), {}, Variant("ANTIOQUIA")},
        LocateCase{"cod_pais", Variant("170"), {}, Variant::null()},
        LocateCase{"cod_pais", Variant("x"), {}, none},
        LocateCase{"nom_mpio", Variant("bogota"), {}, none},
        LocateCase{"nom_mpio", Variant("bogota"), LocateOption::CaseInsensitive, Variant("Bogota")},
        LocateCase{"nom_mpio", Variant("BOG"), {}, none},
        LocateCase{"nom_mpio", Variant("BOG"), LocateOption::PartialKey, Variant("BOGOTA D.C.")},
        LocateCase{"nom_mpio", Variant("bog"),
                   LocateOption::PartialKey | LocateOption::CaseInsensitive,
                   Variant("BOGOTA D.C.")},
        LocateCase{"nom_mpio", Variant::null(), {}, Variant::null()}));

TEST(Locate, RespectsTheFilterAndFiresScrollEvents)
{
    auto ds = dbtest::makeDivisions();
    ds->setFilter(QStringLiteral("cod_mpio > 0"));
    ds->setFiltered(true);
    int afterScrolls = 0;
    ds->afterScroll = [&afterScrolls](db::DataSet &) { ++afterScrolls; };
    // The unfiltered cases above do find ANTIOQUIA, so this miss comes from the filter, and a miss
    // must not fire afterScroll.
    EXPECT_FALSE(ds->locate(QStringLiteral("nom_mpio"), Variant("ANTIOQUIA")));
    EXPECT_EQ(afterScrolls, 0);
    EXPECT_TRUE(ds->locate(QStringLiteral("nom_mpio"), Variant("Bogota")));
    EXPECT_EQ(afterScrolls, 1);
    // MEDELLIN has department 5 and municipality 1, so it passes the filter.
    EXPECT_TRUE(ds->lookup(QStringLiteral("cod_dpto"), Variant(5), QStringLiteral("nom_mpio")) ==
                Variant("MEDELLIN"));
}

TEST(Locate, LookupReturnsAnArrayForSeveralResultFields)
{
    auto ds = dbtest::makeDivisions();
    const Variant found = ds->lookup(QStringLiteral("nom_mpio"), Variant("MEDELLIN"),
                                     QStringLiteral("cod_dpto;cod_mpio"));
    ASSERT_TRUE(found.isArray());
    // The array holds the values in the order the result fields are named.
    EXPECT_TRUE(found == Variant::arrayOf({qint16(5), qint16(1)}));
    EXPECT_EQ(ds->recNo(), 1) << "lookup does not move";
}

TEST(Locate, AWrongNumberOfKeyValuesIsAnError)
{
    auto ds = dbtest::makeDivisions();
    // Two fields with a single key value is an error, not a search on the first field; an unknown
    // field is an error as well.
    EXPECT_THROW(ds->locate(QStringLiteral("cod_pais;cod_dpto"), Variant(169)), rtl::DatabaseError);
    EXPECT_THROW(ds->locate(QStringLiteral("no_existe"), Variant(1)), rtl::DatabaseError);
}

} // namespace
