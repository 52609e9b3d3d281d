/*
 * Supplies matching definitions and values that a test can put into a packet, send through some
 * other form and compare afterwards. everyType() and sampleValues() are tied together by position,
 * and expectSameRows() reports a difference by column and row.
 */
#pragma once
// A definition of every field type with metadata set, a value of each, and a
// comparison of rows that tells the column, for the tests of the data
// packet's forms (its XML text, the compact packets of a fetch).

#include "DataSetFixtures.h"

#include "db/DataPacket.h"

#include "rtl/Variant.h"

#include <gtest/gtest.h>

namespace dbtest
{

// Returns 21 definitions. The flags below are set by index, so a new type belongs at the end, with
// a value added at the same place in sampleValues().
inline db::FieldDefs everyType()
{
    db::FieldDefs defs = {
        def("I1", db::FieldType::ShortInt),        def("UI1", db::FieldType::Byte),
        def("I2", db::FieldType::SmallInt),        def("UI2", db::FieldType::Word),
        def("I4", db::FieldType::Integer),         def("UI4", db::FieldType::LongWord),
        def("I8", db::FieldType::LargeInt),        def("AUTO", db::FieldType::AutoInc),
        def("R4", db::FieldType::Single),          def("R8", db::FieldType::Float),
        def("CUR", db::FieldType::Currency),       def("BOO", db::FieldType::Boolean),
        def("FEC", db::FieldType::Date),           def("HOR", db::FieldType::Time),
        def("MOM", db::FieldType::DateTime),       def("TXT", db::FieldType::String, 40),
        def("UNI", db::FieldType::WideString, 10), def("MEMO", db::FieldType::Memo),
        def("WMEMO", db::FieldType::WideMemo),     def("BLOB", db::FieldType::Blob),
        def("PIC", db::FieldType::Graphic),
    };
    // Index 15 is TXT, 4 is I4 and 7 is AUTO.
    defs[15].fixed = true;
    defs[15].required = true;
    defs[4].providerFlags = db::ProviderFlag::InKey | db::ProviderFlag::InWhere;
    defs[7].readOnly = true;
    return defs;
}

inline QList<rtl::Variant> sampleValues()
{
    // The bounds are inclusive, 0 to 3, giving four bytes: 0, 85, 170 and 255.
    rtl::Variant blob = rtl::Variant::array(0, 3);
    for (int i = 0; i < 4; ++i)
        blob[i] = rtl::Variant(quint8(i * 85));
    // Mostly the limits of each type, plus text with markup characters, line breaks, a trailing
    // blank and non-Latin letters. The lowest integers are written as a subtraction because their
    // positive counterparts do not fit the type.
    return {qint8(-128),
            quint8(255),
            qint16(-32768),
            quint16(65535),
            int(-2147483647 - 1),
            4294967295u,
            qint64(-9223372036854775807 - 1),
            7,
            0.25f,
            1.0 / 3.0,
            rtl::Currency{-123456789},
            true,
            rtl::DateTime::encodeDate(1, 1, 1),
            rtl::DateTime::encodeTime(23, 59, 59, 999),
            rtl::DateTime::encodeDateTime(1899, 12, 29, 6, 0, 0, 5),
            QStringLiteral("A <b>\"&'\n\r\t</b> ñ "),
            QStringLiteral("汉字"),
            QStringLiteral("línea 1\r\nlínea 2"),
            QString(3000, u'ü'),
            blob,
            blob};
}

// Stops at once if the row counts differ, since b is read with a's row numbers. Columns are taken
// from a, so b needs at least as many.
inline void expectSameRows(const db::DataPacket &a, const db::DataPacket &b)
{
    ASSERT_EQ(a.rowCount(), b.rowCount());
    for (int row = 0; row < a.rowCount(); ++row) {
        EXPECT_EQ(a.rowState(row), b.rowState(row)) << "row " << row;
        for (int c = 0; c < a.fieldDefs().size(); ++c) {
            const rtl::Variant va = a.value(row, c);
            const rtl::Variant vb = b.value(row, c);
            // Types are compared on their own because values of different numeric types can still
            // be equal.
            EXPECT_EQ(va.type(), vb.type())
                << a.fieldDefs()[c].name.toStdString() << " row " << row;
            EXPECT_TRUE(va == vb) << a.fieldDefs()[c].name.toStdString() << " row " << row << ": "
                                  << va.toString().toStdString() << " / "
                                  << vb.toString().toStdString();
        }
    }
}

} // namespace dbtest
