/*
 * Checks a store that keeps typed values by record and column number. A store is made from a list
 * of column types, newRecord gives out a record id, and reads and writes go through that id,
 * either as variants or through typed calls. Variants are converted to the type of the column on
 * the way in, and a value that does not fit raises an error. The tests also cover the null state,
 * which is kept apart from empty text and zero, the reuse of text space, and columns added to a
 * store already filled.
 */
#include "db/RecordStore.h"

#include "rtl/Exception.h"
#include "rtl/Variant.h"

#include <gtest/gtest.h>

using db::FieldType;
using db::RecordStore;
using rtl::Variant;
using rtl::VarType;

namespace
{

// A column type, a value for it and the variant type expected on reading. That type can be less
// specific than the column's: AutoInc reads back as Integer and WideMemo as String.
struct TypedValue {
    FieldType type;
    Variant value;
    VarType readBack;
};

// Every column type keeps its value and hands it back as its own variant type.
TEST(RecordStore, EachTypeRoundTripsAsItsVariantType)
{
    // A leap day with odd seconds and milliseconds, so that a time cut to whole seconds would not
    // compare equal.
    const rtl::DateTime moment = rtl::DateTime::encodeDateTime(2024, 2, 29, 13, 45, 7, 123);
    // Several values sit at the edge of their type, such as -32768 for SmallInt and 65535 for
    // Word. The LargeInt is one past 2 to the 53rd in size, which a double cannot hold, so any
    // detour through floating point would change it. The long text has more characters than a
    // 16-bit length can count.
    const QList<TypedValue> cases = {
        {FieldType::ShortInt, Variant(qint8(-7)), VarType::ShortInt},
        {FieldType::Byte, Variant(quint8(250)), VarType::Byte},
        {FieldType::SmallInt, Variant(qint16(-32768)), VarType::SmallInt},
        {FieldType::Word, Variant(quint16(65535)), VarType::Word},
        {FieldType::Integer, Variant(2147483647), VarType::Integer},
        {FieldType::LongWord, Variant(4294967295u), VarType::LongWord},
        {FieldType::LargeInt, Variant(qint64(-9007199254740993)), VarType::Int64},
        {FieldType::AutoInc, Variant(12), VarType::Integer},
        {FieldType::Single, Variant(1.5f), VarType::Single},
        {FieldType::Float, Variant(-0.1), VarType::Double},
        {FieldType::Currency, Variant(rtl::Currency{-12345678}), VarType::Currency},
        {FieldType::Boolean, Variant(true), VarType::Boolean},
        {FieldType::DateTime, Variant(moment), VarType::Date},
        {FieldType::String, Variant(QStringLiteral("Observación ñ")), VarType::String},
        {FieldType::WideMemo, Variant(QString(70000, u'é')), VarType::String},
    };
    QList<FieldType> types;
    for (const TypedValue &c : cases)
        types.append(c.type);
    // All the types share one record, and every column is written before any is read, so a write
    // that spilled into a neighbouring column would show.
    RecordStore store(types);
    const db::RecordId record = store.newRecord();
    for (int i = 0; i < cases.size(); ++i)
        store.setValue(record, i, cases[i].value);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(db::fieldTypeName(cases[i].type).toStdString());
        const Variant back = store.value(record, i);
        EXPECT_EQ(back.type(), cases[i].readBack);
        EXPECT_TRUE(back == cases[i].value);
    }
}

TEST(RecordStore, NewRecordsAreNullAndEmptyTextIsNotNull)
{
    RecordStore store({FieldType::String, FieldType::Integer});
    const db::RecordId record = store.newRecord();
    EXPECT_TRUE(store.isNull(record, 0));
    EXPECT_TRUE(store.value(record, 1).isNull());
    store.setText(record, 0, u"");
    EXPECT_FALSE(store.isNull(record, 0));
    // Qt compares an empty string equal to a null one, so this line alone would not tell them
    // apart; the isNull check before it does.
    EXPECT_EQ(store.text(record, 0), QString());
    // A null variant clears the column, whatever its type.
    store.setValue(record, 0, Variant());
    EXPECT_TRUE(store.isNull(record, 0));
}

TEST(RecordStore, DateAndTimeColumnsKeepOnlyTheirPart)
{
    RecordStore store({FieldType::Date, FieldType::Time});
    const db::RecordId record = store.newRecord();
    const rtl::DateTime moment = rtl::DateTime::encodeDateTime(2024, 1, 31, 18, 0, 0, 0);
    store.setValue(record, 0, moment);
    store.setValue(record, 1, moment);
    EXPECT_DOUBLE_EQ(store.real(record, 0), moment.datePart());
    // The time is kept as a fraction of a day: 18 of 24 hours is 0.75, with no trace of the date.
    EXPECT_DOUBLE_EQ(store.real(record, 1), 0.75);
}

TEST(RecordStore, ValuesOutsideTheColumnTypeAreRefused)
{
    RecordStore store({FieldType::SmallInt, FieldType::Integer});
    const db::RecordId record = store.newRecord();
    // SmallInt ends at 32767. The store raises an error rather than keep the low 16 bits, which
    // would be 4464.
    EXPECT_THROW(store.setValue(record, 0, Variant(70000)), rtl::VariantError);
    EXPECT_THROW(store.setValue(record, 1, Variant(QStringLiteral("12A"))), rtl::VariantError);
    // A refused value leaves the column as it was, here still null.
    EXPECT_TRUE(store.isNull(record, 0));
    // Text is accepted for a number column when all of it reads as a number, which "12A" does not.
    store.setValue(record, 1, Variant(QStringLiteral("42")));
    EXPECT_EQ(store.integer(record, 1), 42);
}

// Records released and texts overwritten many times must not make the store
// grow without bound, and the values that stay must survive compaction.
TEST(RecordStore, OverwrittenTextsAreReclaimed)
{
    RecordStore store({FieldType::Memo, FieldType::Integer});
    // Written before the churn starts, so this short text has to outlast every compaction that
    // follows.
    const db::RecordId kept = store.newRecord();
    store.setText(kept, 0, u"stays");
    const db::RecordId churn = store.newRecord();
    const QString big(4000, u'x');
    // At two bytes a character these overwrites come to some 160 million bytes, well over the
    // limit of 64 MiB checked below. Without reuse of the replaced texts the test would fail.
    for (int i = 0; i < 20000; ++i)
        store.setText(churn, 0, big + QString::number(i));
    for (int i = 0; i < 1000; ++i) {
        // The same for released records: each one takes a long text with it, and its space must
        // become free again.
        const db::RecordId temp = store.newRecord();
        store.setText(temp, 0, big);
        store.releaseRecord(temp);
    }
    EXPECT_LT(store.memoryUsage(), qint64(64) << 20);
    EXPECT_EQ(store.text(kept, 0), QStringLiteral("stays"));
    EXPECT_EQ(store.text(churn, 0), big + QStringLiteral("19999"));
    // Only the kept and the churned record count as live; the thousand released ones do not.
    EXPECT_EQ(store.liveRecordCount(), 2);
}

TEST(RecordStore, AddedColumnsAreNullAndExistingValuesStay)
{
    RecordStore store({FieldType::Integer, FieldType::String});
    for (int i = 0; i < 10; ++i) {
        const db::RecordId r = store.newRecord();
        store.setInteger(r, 0, i);
        store.setText(r, 1, QString::number(i * 10));
    }
    // Seven columns join the first two in a store that already has ten records, so the existing
    // records must be widened without losing their number or text.
    store.addColumns({FieldType::Float, FieldType::String, FieldType::Boolean, FieldType::Integer,
                      FieldType::Integer, FieldType::Integer, FieldType::Integer});
    ASSERT_EQ(store.columnCount(), 9);
    // The loop number serves as the record id: a fresh store gives out ids from 0 upwards, so
    // record r holds r and the text of ten times r.
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(store.integer(r, 0), r);
        EXPECT_EQ(store.text(r, 1), QString::number(r * 10));
        for (int c = 2; c < 9; ++c)
            EXPECT_TRUE(store.isNull(r, c));
    }
}

TEST(RecordStore, SameValueComparesNullStateAndContent)
{
    RecordStore store({FieldType::String, FieldType::Float});
    const db::RecordId a = store.newRecord();
    const db::RecordId b = store.newRecord();
    // Both columns are still null, and two nulls count as the same value here, unlike in SQL.
    EXPECT_TRUE(store.sameValue(a, 0, b));
    store.setText(a, 0, u"");
    // One side is now empty text and the other null. They differ until the second record gets
    // empty text as well.
    EXPECT_FALSE(store.sameValue(a, 0, b));
    store.setText(b, 0, u"");
    EXPECT_TRUE(store.sameValue(a, 0, b));
    store.setReal(a, 1, 0.0);
    EXPECT_FALSE(store.sameValue(a, 1, b)); // zero is not null
}

} // namespace
