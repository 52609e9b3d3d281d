/*
 * Checks how a client data set moves its current record and what it reports at either end, when
 * empty and when closed. The rows come from numbers(), where the value in field N equals the
 * record number, so position and content can be checked against each other. Later tests cover the
 * order of events and bookmarks. Within a test each call starts from the record the previous call
 * left current.
 */
#include "DataSetFixtures.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using db::FieldType;
using dbtest::def;
using dbtest::makeDataSet;

namespace
{

// Rows hold 1 to count, and makeDataSet() leaves the first one current. With count 0 the loop adds
// nothing and the result is an open data set without records.
std::unique_ptr<db::ClientDataSet> numbers(int count)
{
    QList<dbtest::Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(dbtest::Row{i});
    return makeDataSet({def("N", FieldType::Integer)}, rows);
}

TEST(DataSetCursor, WalksForwardAndBackWithBofAndEof)
{
    auto ds = numbers(3);
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    QList<int> seen;
    while (!ds->eof()) {
        seen.append(ds->fieldByName(QStringLiteral("n"))->asInteger());
        ds->next();
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    EXPECT_EQ(ds->recNo(), 3); // eof stays on the last record
    ds->last();
    EXPECT_TRUE(ds->eof());
    ds->prior();
    EXPECT_FALSE(ds->eof());
    EXPECT_EQ(ds->recNo(), 2);
    // moveBy() returns the distance really moved, with its sign. From record 2 only one step back
    // is possible, so -5 gives -1; from record 1 a move of 5 gives 2 and stops on record 3.
    EXPECT_EQ(ds->moveBy(-5), -1);
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->moveBy(5), 2);
    EXPECT_TRUE(ds->eof());
    ds->setRecNo(2);
    EXPECT_EQ(ds->field(0)->asInteger(), 2);
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST(DataSetCursor, UnfilteredMovesLandWhereTheRecordByRecordWalkLands)
{
    // A filter every record passes takes the walk; no filter, the jump.
    auto jumping = numbers(10);
    auto walking = numbers(10);
    walking->setFilter(QStringLiteral("n > 0"));
    walking->setFiltered(true);
    // The pairs cover an exact landing on either end ({4, 6} and {10, -9}), a start at an end with
    // no room left, overshoots both ways and a distance of zero.
    const struct {
        int start;
        int distance;
    } kMoves[] = {{1, 3}, {4, 6}, {10, 1}, {10, -9}, {1, -1}, {5, -100}, {5, 100}, {3, 0}};
    for (const auto &m : kMoves) {
        SCOPED_TRACE(testing::Message() << m.start << " by " << m.distance);
        for (db::ClientDataSet *ds : {jumping.get(), walking.get()})
            ds->setRecNo(m.start);
        EXPECT_EQ(jumping->moveBy(m.distance), walking->moveBy(m.distance));
        EXPECT_EQ(jumping->recNo(), walking->recNo());
        // Landing on the last record and running past it give the same recNo(), so only the flags
        // tell the two apart.
        EXPECT_EQ(jumping->bof(), walking->bof());
        EXPECT_EQ(jumping->eof(), walking->eof());
    }
}

TEST(DataSetCursor, EmptyDataSetIsBothBofAndEofAndReadsNulls)
{
    auto ds = numbers(0);
    EXPECT_TRUE(ds->bof());
    EXPECT_TRUE(ds->eof());
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_TRUE(ds->field(0)->isNull());
    EXPECT_EQ(ds->field(0)->asString(), QString());
    ds->next();
    EXPECT_TRUE(ds->eof());
    try {
        ds->deleteRecord();
        FAIL() << "no error";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("No se puede realizar esta operación en un conjunto de datos vacío"));
    }
}

TEST(DataSetCursor, ClosedDataSetRefusesFieldsAndCursor)
{
    auto ds = numbers(2);
    ds->setObjectName(QStringLiteral("cdsNumeros"));
    ds->close();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->fieldCount(), 0); // fields made from definitions go with the rows
    EXPECT_THROW(ds->recordCount(), rtl::DatabaseError);
    try {
        ds->next();
        FAIL() << "no error";
    } catch (const rtl::DatabaseError &error) {
        // The object name set above leads the message; the unnamed data set in the empty case
        // gives its text without a prefix.
        EXPECT_EQ(
            error.message(),
            QStringLiteral(
                "cdsNumeros: No se puede realizar esta operación en un conjunto de datos cerrado"));
    }
}

// The events of each operation fire in the platform's order.
TEST(DataSetCursor, EventsFireInOrder)
{
    auto ds = numbers(2);
    QStringList log;
    // The handlers are attached after numbers() has filled the data set, so the events of its own
    // appends are not logged.
    auto record = [&log](const char *name) {
        return [&log, name](db::DataSet &) { log.append(QString::fromLatin1(name)); };
    };
    ds->beforeScroll = record("beforeScroll");
    ds->afterScroll = record("afterScroll");
    ds->beforeInsert = record("beforeInsert");
    ds->afterInsert = record("afterInsert");
    ds->onNewRecord = record("onNewRecord");
    ds->beforePost = record("beforePost");
    ds->afterPost = record("afterPost");
    ds->beforeDelete = record("beforeDelete");
    ds->afterDelete = record("afterDelete");
    ds->beforeClose = record("beforeClose");
    ds->afterClose = record("afterClose");
    ds->beforeOpen = record("beforeOpen");
    ds->afterOpen = record("afterOpen");

    struct Step {
        std::function<void()> action;
        QStringList expected;
    };
    // The steps share one data set and must keep their order. From record 1, the first next()
    // reaches record 2, the second finds no further record and sets eof yet still scrolls, and the
    // third fires nothing. The append gives post() a record to store, and the delete removes that
    // same record.
    const QList<Step> steps = {
        {[&] { ds->next(); }, {"beforeScroll", "afterScroll"}},
        {[&] { ds->next(); }, {"beforeScroll", "afterScroll"}}, // reaches eof
        {[&] { ds->next(); }, {}},                              // already at eof
        {[&] { ds->append(); },
         {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"}},
        {[&] {
             ds->field(0)->setAsInteger(3);
             ds->post();
         },
         {"beforePost", "afterPost"}},
        {[&] { ds->deleteRecord(); },
         {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {[&] { ds->setData(ds->data()); },
         {"beforeClose", "afterClose", "beforeOpen", "afterOpen", "afterScroll"}},
    };
    for (int i = 0; i < steps.size(); ++i) {
        log.clear();
        steps[i].action();
        EXPECT_EQ(log, steps[i].expected) << "step " << i;
    }
}

TEST(DataSetCursor, BookmarksFollowTheirRecord)
{
    auto ds = numbers(4);
    ds->setRecNo(3);
    const db::Bookmark third = ds->bookmark();
    ds->first();
    ds->deleteRecord(); // rows before the bookmark move
    // The rows go from 1, 2, 3, 4 to 2, 3, 4 and then to 0, 2, 3, 4, since an insert goes before
    // the current record.
    ds->insertRecord({0});
    EXPECT_TRUE(ds->bookmarkValid(third));
    ds->gotoBookmark(third);
    EXPECT_EQ(ds->field(0)->asInteger(), 3);
    // The comma operator moves to the first record before its bookmark is taken.
    const db::Bookmark zero = (ds->first(), ds->bookmark());
    EXPECT_LT(ds->compareBookmarks(zero, third), 0);
    EXPECT_EQ(ds->compareBookmarks(third, third), 0);
    ds->gotoBookmark(third);
    ds->deleteRecord();
    EXPECT_FALSE(ds->bookmarkValid(third));
    // The failed jump leaves the cursor where it was, so 4 is still current below.
    EXPECT_THROW(ds->gotoBookmark(third), rtl::DatabaseError);
    EXPECT_EQ(ds->field(0)->asInteger(), 4); // the next record became current
}

TEST(DataSetCursor, DeletingTheLastRecordMovesToTheNewLast)
{
    auto ds = numbers(3);
    QList<int> deleted;
    while (!ds->isEmpty()) {
        ds->last();
        deleted.append(ds->field(0)->asInteger());
        ds->deleteRecord();
    }
    EXPECT_EQ(deleted, (QList<int>{3, 2, 1}));
    EXPECT_TRUE(ds->eof() && ds->bof());
}

} // namespace
