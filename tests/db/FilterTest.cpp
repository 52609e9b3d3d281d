/*
 * Checks which records a filter lets through, using five countries kept in memory. A filter needs
 * both its text and the filtered switch; with both in place, navigation and recordCount() see only
 * matching rows. Parameterized suites cover valid expressions and malformed ones, and single tests
 * cover deep nesting, the record handler and filters set while the data set is closed.
 */
#include "DataSetFixtures.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using db::FieldType;
using db::FilterOption;
using dbtest::def;

namespace
{

// The rows are in insertion order, which the expected name lists follow. Nulls are placed
// deliberately: ind_pais is null for NINGUNO and Ecuador, act_hora for NINGUNO and España.
std::unique_ptr<db::ClientDataSet> countries()
{
    return dbtest::makeDataSet(
        {def("cod_pais", FieldType::SmallInt), def("nom_pais", FieldType::String, 40),
         def("ind_pais", FieldType::Float), def("act_hora", FieldType::DateTime),
         def("activo", FieldType::Boolean)},
        {
            {qint16(0), "NINGUNO", rtl::Variant::null(), rtl::Variant::null(), false},
            {qint16(57), "Colombia", 1.5, rtl::DateTime::encodeDate(2024, 1, 31), true},
            {qint16(58), "COSTA RICA", 2.0, rtl::DateTime::encodeDate(2023, 12, 1), true},
            {qint16(593), "Ecuador", rtl::Variant::null(), rtl::DateTime::encodeDate(2024, 2, 1),
             false},
            {qint16(34), "España", 0.5, rtl::Variant::null(), true},
        });
}

// Collects the names by walking the records from first() to eof(), so it sees what a user of the
// cursor would see. It leaves the cursor at the end.
QStringList visibleNames(db::DataSet &ds)
{
    QStringList names;
    for (ds.first(); !ds.eof(); ds.next())
        names.append(ds.fieldByName(QStringLiteral("nom_pais"))->asString());
    return names;
}

struct FilterCase {
    const char *filter;
    QStringList names;
    db::FilterOptions options = {};
};

class Filters : public testing::TestWithParam<FilterCase>
{
};

// Compares both the rows visited and the record count, so a filter that affected just one of them
// would fail. Switching the filter off must bring back the five rows without reloading.
TEST_P(Filters, ShowOnlyTheMatchingRecords)
{
    const dbtest::SpanishFormats formats;
    const FilterCase &c = GetParam();
    auto ds = countries();
    ds->setFilterOptions(c.options);
    // The case texts are UTF-8, which matters for names such as 'España'.
    ds->setFilter(QString::fromUtf8(c.filter));
    ds->setFiltered(true);
    EXPECT_EQ(visibleNames(*ds), c.names);
    EXPECT_EQ(ds->recordCount(), c.names.size());
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 5);
}

// In the third case 57 passes on the left, 34 passes as below 50 and not 0, and 0 is dropped by
// the NOT. With '=', a trailing star matches a prefix unless NoPartialCompare makes it a plain
// character. 'E_____' stands for exactly six characters, so NOT LIKE drops España but keeps the
// seven-letter Ecuador. A doubled quote is a quote inside the text, and a blank filter lets every
// row through.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filters,
    testing::Values(
        FilterCase{"cod_pais > 0", {"Colombia", "COSTA RICA", "Ecuador", "España"}},
        FilterCase{"COD_PAIS >= 58 and cod_pais <> 593", {"COSTA RICA"}},
        FilterCase{"cod_pais = 57 OR (cod_pais < 50 AND NOT cod_pais = 0)", {"Colombia", "España"}},
        FilterCase{"ind_pais IS NULL", {"NINGUNO", "Ecuador"}},
        FilterCase{"ind_pais is not null and ind_pais < 1.6", {"Colombia", "España"}},
        FilterCase{"ind_pais <> 2", {"Colombia", "España"}}, // null compares false
        FilterCase{"nom_pais = 'Colombia'", {"Colombia"}}, FilterCase{"nom_pais = 'colombia'", {}},
        FilterCase{"nom_pais = 'colombia'", {"Colombia"}, FilterOption::CaseInsensitive},
        FilterCase{"nom_pais = 'C*'", {"Colombia", "COSTA RICA"}},
        FilterCase{"nom_pais = 'C*'", {}, FilterOption::NoPartialCompare},
        FilterCase{"nom_pais LIKE '%a'", {"Colombia", "España"}},
        FilterCase{"nom_pais NOT LIKE 'E_____'", {"NINGUNO", "Colombia", "COSTA RICA", "Ecuador"}},
        FilterCase{"cod_pais IN (34, 593)", {"Ecuador", "España"}},
        FilterCase{"[nom_pais] = 'it''s' OR nom_pais = 'España'", {"España"}},
        FilterCase{"act_hora >= '31/01/2024'", {"Colombia", "Ecuador"}},
        FilterCase{"activo", {"Colombia", "COSTA RICA", "España"}},
        FilterCase{"activo = FALSE AND cod_pais = NULL", {}},
        FilterCase{"cod_pais > -1 and ind_pais = .5", {"España"}},
        FilterCase{"  ", {"NINGUNO", "Colombia", "COSTA RICA", "Ecuador", "España"}}));

class MalformedFilters : public testing::TestWithParam<const char *>
{
};

// The filter is already switched on, so the new text is checked at once. A refused text must leave
// the old one in force: four rows have a code above 0.
TEST_P(MalformedFilters, RaiseAndKeepThePreviousFilter)
{
    auto ds = countries();
    ds->setFilter(QStringLiteral("cod_pais > 0"));
    ds->setFiltered(true);
    EXPECT_THROW(ds->setFilter(QString::fromUtf8(GetParam())), rtl::DatabaseError);
    EXPECT_EQ(ds->filter(), QStringLiteral("cod_pais > 0"));
    EXPECT_EQ(ds->recordCount(), 4);
}

// Besides broken syntax, these include an unknown field and literals that cannot be converted to
// the field's type. Ordering against NULL is an error, although "= NULL" is accepted in the suite
// above and matches nothing.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedFilters,
                         testing::Values("cod_pais >", "cod_pais > 0 AND", "(cod_pais > 0",
                                         "nom_pais = 'abierto", "desconocido = 1", "cod_pais > 0 )",
                                         "cod_pais ~ 1", "cod_pais = 'x'",
                                         "act_hora > 'no es fecha'", "cod_pais < NULL"));

// Nesting deep enough to exhaust the stack is refused like any malformed
// text; ordinary nesting still filters.
TEST(Filter, NestingIsBoundedNotACrash)
{
    auto ds = countries();
    ds->setFilter(QStringLiteral("cod_pais > 0"));
    ds->setFiltered(true);
    const int deep = 100000;
    // Two kinds of nesting are tried, parentheses and repeated "not", each 100000 levels deep.
    // Both must end in an exception, with the previous filter still showing four rows.
    for (const QString &text :
         {QString(deep, u'(') + QStringLiteral("cod_pais = 57") + QString(deep, u')'),
          QStringLiteral("not ").repeated(deep) + QStringLiteral("activo")}) {
        EXPECT_THROW(ds->setFilter(text), rtl::DatabaseError);
        EXPECT_EQ(ds->recordCount(), 4);
    }
    // Fifty levels are accepted, and the two "not" cancel out, so only code 57 remains.
    ds->setFilter(QString(50, u'(') + QStringLiteral("not not cod_pais = 57") + QString(50, u')'));
    EXPECT_EQ(visibleNames(*ds), QStringList{"Colombia"});
}

// The handler and the filter text must both accept a row. NINGUNO has seven letters and passes the
// handler but fails on code 0; Colombia has eight and fails the handler; Ecuador and España pass
// both.
TEST(Filter, FilterRecordHandlerSeesEachRecord)
{
    auto ds = countries();
    ds->onFilterRecord = [](db::DataSet &d, bool &accept) {
        accept = d.fieldByName(QStringLiteral("nom_pais"))->asString().size() <= 7;
    };
    ds->setFilter(QStringLiteral("cod_pais > 0"));
    ds->setFiltered(true);
    EXPECT_EQ(visibleNames(*ds), (QStringList{"Ecuador", "España"}));
}

TEST(Filter, ClosedDataSetAppliesItsFilterWhenItOpens)
{
    auto ds = countries();
    ds->close();
    ds->setFilter(QStringLiteral("cod_pais > 100"));
    ds->setFiltered(true);
    // With the data set closed, even unbalanced text is accepted. It has to be replaced before
    // createDataSet() opens the data set.
    EXPECT_NO_THROW(ds->setFilter(QStringLiteral("not yet checked (")));
    ds->setFilter(QStringLiteral("cod_pais > 100"));
    ds->createDataSet();
    ds->appendRecord({qint16(593), "Ecuador"});
    // Code 5 does not pass the filter, so of the two appended rows one is counted.
    ds->appendRecord({qint16(5), "Nada"});
    ds->first();
    EXPECT_EQ(ds->recordCount(), 1);
}

} // namespace
