/*
 * Checks rtl's Variant through tables of values with their expected type, value, ordering or error
 * text. The tests share a fixture that holds process format settings with a comma decimal and
 * dd/mm/yyyy dates, because conversions between text and numbers or dates read them. Expected
 * failures run inside variantErrorOf, and the message it returns is compared whole with the text
 * built by cannotConvert or overflow. The tables loop over their rows and label each check, so one
 * bad row is reported without hiding the later ones. After the scalar conversions come arrays,
 * comparisons and the bridge to QVariant.
 */
#include <gtest/gtest.h>

#include "ScopedFormatSettings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "rtl/Variant.h"

#include <QDebug>
#include <QVariant>
#include <limits>
#include <ostream>

namespace rtl
{
// Readable failures: the type and the value.
void PrintTo(const Variant &value, std::ostream *os)
{
    // GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in Variant's
    // namespace. The QDebug object is a temporary that ends with its statement, which flushes the
    // output into the string before it is read.
    QString text;
    QDebug(&text) << value;
    *os << text.toStdString();
}
} // namespace rtl

using namespace rtl;

namespace
{

// Runs the callable, drops its result and hands back the message of a VariantError. An exception
// of another type is not caught here, so it leaves the helper and GoogleTest fails the test.
template <typename F> QString variantErrorOf(F &&f)
{
    try {
        f();
    } catch (const VariantError &e) {
        return e.message();
    }
    // Reached when nothing was thrown. The text matches none of the expected messages, so a
    // conversion that wrongly succeeds fails the comparison and shows why.
    return QStringLiteral("<no error>");
}

// Builds the message for a value that has no meaning in the target type, such as "abc" to Integer.
// The names must be spelled as typeName() gives them, since tests compare the whole message.
QString cannotConvert(const char *from, const char *to)
{
    return QStringLiteral("No se pudo convertir una variante de tipo (%1) al tipo (%2)")
        .arg(QLatin1String(from), QLatin1String(to));
}

// Builds the message for a value that is a number but lies outside the target's range: "99999" to
// SmallInt expects this one, while "abc" to Integer expects cannotConvert.
QString overflow(const char *from, const char *to)
{
    return QStringLiteral("Desbordamiento al convertir una variante de tipo (%1) al tipo (%2)")
        .arg(QLatin1String(from), QLatin1String(to));
}

// The process settings as the suite's clients run them: comma decimals, dd/mm/yyyy.
FormatSettings clientSettings()
{
    // Starts from the Spanish settings and then sets the four fields that the expected texts
    // depend on, so a change to those defaults in spanish() does not alter the results here.
    FormatSettings settings = FormatSettings::spanish();
    settings.decimalSeparator = u',';
    settings.thousandSeparator = u'.';
    settings.dateSeparator = u'/';
    settings.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    return settings;
}

class VariantTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so this member is built before the test body
    // and its tables, and destroyed after them. Without the comma separator, rows such as "12,5"
    // to 12.5 would not hold.
    ScopedFormatSettings settings{clientSettings()};
};

} // namespace

TEST_F(VariantTest, EachConstructorKeepsItsOwnTypeThroughCopyAndMove)
{
    // The rows pin which constructor each argument type selects. The "texto" row matters because a
    // const char * also converts to bool by a standard conversion, so without a text constructor
    // it could become a Boolean. Likewise the literal 5 must give Integer and 5L Int64.
    const struct {
        Variant value;
        VarType type;
        const char *name;
    } cases[] = {
        {Variant(), VarType::Empty, "Empty"},
        {Variant::null(), VarType::Null, "Null"},
        {Variant(qint8(-5)), VarType::ShortInt, "ShortInt"},
        {Variant(quint8(5)), VarType::Byte, "Byte"},
        {Variant(qint16(5)), VarType::SmallInt, "SmallInt"},
        {Variant(quint16(5)), VarType::Word, "Word"},
        {Variant(5), VarType::Integer, "Integer"},
        {Variant(5u), VarType::LongWord, "LongWord"},
        {Variant(qint64(5)), VarType::Int64, "Int64"},
        {Variant(quint64(5)), VarType::UInt64, "UInt64"},
        {Variant(5L), VarType::Int64, "Int64"},
        {Variant(1.5f), VarType::Single, "Single"},
        {Variant(1.5), VarType::Double, "Double"},
        {Variant(Currency{15000}), VarType::Currency, "Currency"},
        {Variant(DateTime(45000.5)), VarType::Date, "Date"},
        {Variant(QStringLiteral("Niño")), VarType::String, "String"},
        {Variant("texto"), VarType::String, "String"},
        {Variant(true), VarType::Boolean, "Boolean"},
        {Variant::array(0, 1), VarType::Array, "Array"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.name;
        EXPECT_EQ(c.value.typeName(), QLatin1String(c.name));
        Variant copy = c.value;
        EXPECT_EQ(copy.type(), c.type) << c.name;
        // Starts as a Double so that, for the other types, assignment has to replace the held type
        // and not just the value.
        Variant assigned(3.0);
        assigned = copy;
        EXPECT_EQ(assigned.type(), c.type) << c.name;
        Variant moved = std::move(copy);
        EXPECT_EQ(moved.type(), c.type) << c.name;
        // Reads the source after the move on purpose: the class promises a definite state there,
        // so code may go on using a moved-from variant.
        EXPECT_TRUE(copy.isEmpty()) << c.name; // a moved-from variant is Empty
        // A one-element array with both bounds at 1. Writing through [] and reading through at()
        // shows that an element keeps the type it was given, including when that element is itself
        // an array.
        Variant holder = Variant::array(1, 1);
        holder[1] = c.value;
        EXPECT_EQ(holder.at(1).type(), c.type) << c.name;
    }
    // These two numbers are fixed by the test, so reordering or renumbering the enumerators fails
    // here.
    EXPECT_EQ(static_cast<quint16>(VarType::String), 8);
    EXPECT_EQ(static_cast<quint16>(VarType::Array), 0x2000);
}

TEST_F(VariantTest, ScalarsAreHeldInPlace)
{
    // Only the object's size is measured: a new or larger member that takes Variant past 32 bytes
    // fails this check.
    EXPECT_LE(sizeof(Variant), 32u);
}

TEST_F(VariantTest, ConversionTable)
{
    // Its day count is 45351, the number that the Double to Date row below converts back to this
    // day.
    const DateTime leapDay = DateTime::encodeDate(2024, 2, 29);
    // Currency{n} counts ten-thousandths, so 125000 is 12.5. The rounding rows follow from that:
    // 25000 is 2.5 and goes to the even 2, 35000 is 3.5 and goes to 4, and 1.23456 is 12345.6
    // ten-thousandths, which rounds to 12346.
    const struct {
        Variant value;
        VarType target;
        // Not looked at when the row has an error text, which is why failing rows leave it as {}.
        Variant expected; // the expected type and value, or
        // Left as {} in rows that must succeed; the loop takes an empty text to mean that no error
        // is expected.
        QString error;    // the expected VariantError message
    } cases[] = {
        // Empty is the zero of every type; Null converts to nothing.
        {Variant(), VarType::Integer, Variant(0), {}},
        {Variant(), VarType::String, Variant(QString()), {}},
        {Variant(), VarType::Boolean, Variant(false), {}},
        {Variant(), VarType::Date, Variant(DateTime(0)), {}},
        {Variant::null(), VarType::Integer, {}, cannotConvert("Null", "Integer")},
        {Variant::null(), VarType::String, {}, cannotConvert("Null", "String")},
        {Variant::null(), VarType::Double, {}, cannotConvert("Null", "Double")},
        // Text to numbers with the process decimal separator.
        {Variant("12,5"), VarType::Double, Variant(12.5), {}},
        {Variant(" 42 "), VarType::Integer, Variant(42), {}},
        {Variant("12,5"), VarType::Integer, Variant(12), {}}, // halves to even
        {Variant("13,5"), VarType::Integer, Variant(14), {}},
        {Variant("12,5"), VarType::Currency, Variant(Currency{125000}), {}},
        {Variant("900123456"), VarType::Double, Variant(900123456.0), {}},
        {Variant("9001234A"), VarType::Double, {}, cannotConvert("String", "Double")},
        {Variant("abc"), VarType::Integer, {}, cannotConvert("String", "Integer")},
        {Variant(""), VarType::Double, {}, cannotConvert("String", "Double")},
        // Text to Boolean.
        {Variant("True"), VarType::Boolean, Variant(true), {}},
        {Variant("false"), VarType::Boolean, Variant(false), {}},
        {Variant("0"), VarType::Boolean, Variant(false), {}},
        {Variant("2,5"), VarType::Boolean, Variant(true), {}},
        {Variant("S"), VarType::Boolean, {}, cannotConvert("String", "Boolean")},
        // Booleans are -1 and 0 as numbers, "True" and "False" as text.
        {Variant(true), VarType::Integer, Variant(-1), {}},
        {Variant(false), VarType::Double, Variant(0.0), {}},
        {Variant(true), VarType::String, Variant("True"), {}},
        {Variant(false), VarType::String, Variant("False"), {}},
        {Variant(7), VarType::Boolean, Variant(true), {}},
        {Variant(0.0), VarType::Boolean, Variant(false), {}},
        // Fractions round halves to even; narrowing checks the range.
        {Variant(2.5), VarType::Integer, Variant(2), {}},
        {Variant(3.5), VarType::Integer, Variant(4), {}},
        {Variant(-2.5), VarType::Integer, Variant(-2), {}},
        {Variant(2.6), VarType::SmallInt, Variant(qint16(3)), {}},
        {Variant(1e10), VarType::Integer, {}, overflow("Double", "Integer")},
        {Variant(1e10), VarType::Int64, Variant(qint64(10000000000)), {}},
        {Variant(1e300), VarType::Int64, {}, overflow("Double", "Int64")},
        {Variant(1e300), VarType::Single, {}, overflow("Double", "Single")},
        {Variant(40000), VarType::SmallInt, {}, overflow("Integer", "SmallInt")},
        {Variant(-32768), VarType::SmallInt, Variant(qint16(-32768)), {}},
        {Variant(300), VarType::Byte, {}, overflow("Integer", "Byte")},
        {Variant(128), VarType::ShortInt, {}, overflow("Integer", "ShortInt")},
        {Variant(-1), VarType::Word, {}, overflow("Integer", "Word")},
        {Variant(-1), VarType::LongWord, {}, overflow("Integer", "LongWord")},
        {Variant(-1), VarType::UInt64, {}, overflow("Integer", "UInt64")},
        {Variant(true), VarType::Byte, {}, overflow("Boolean", "Byte")},
        {Variant(qint64(5000000000)), VarType::Integer, {}, overflow("Int64", "Integer")},
        {Variant(std::numeric_limits<quint64>::max()),
         VarType::Int64,
         {},
         overflow("UInt64", "Int64")},
        {Variant("99999"), VarType::SmallInt, {}, overflow("String", "SmallInt")},
        {Variant(qint16(12)), VarType::Integer, Variant(12), {}},
        {Variant(12), VarType::SmallInt, Variant(qint16(12)), {}},
        // Numbers to text: integer digits, the platform's float text.
        {Variant(std::numeric_limits<quint64>::max()),
         VarType::String,
         Variant("18446744073709551615"),
         {}},
        {Variant(qint16(-7)), VarType::String, Variant("-7"), {}},
        {Variant(1234.5), VarType::String, Variant("1234,5"), {}},
        {Variant(1500.0), VarType::String, Variant("1500"), {}},
        {Variant(0.1f), VarType::String, Variant("0,1"), {}},
        // Currency: four exact decimals; halves to even to integers.
        {Variant(Currency{123456}), VarType::String, Variant("12,3456"), {}},
        {Variant(Currency{-5000}), VarType::String, Variant("-0,5"), {}},
        {Variant(Currency{25000}), VarType::Integer, Variant(2), {}},
        {Variant(Currency{35000}), VarType::Integer, Variant(4), {}},
        {Variant(Currency{-25000}), VarType::Integer, Variant(-2), {}},
        {Variant(Currency{123456}), VarType::Double, Variant(12.3456), {}},
        {Variant(7), VarType::Currency, Variant(Currency{70000}), {}},
        {Variant(1.23456), VarType::Currency, Variant(Currency{12346}), {}},
        {Variant(qint64(std::numeric_limits<qint64>::max())),
         VarType::Currency,
         {},
         overflow("Int64", "Currency")},
        // Dates: the value is the day count; text with the short date format.
        {Variant(leapDay), VarType::String, Variant("29/02/2024"), {}},
        {Variant("29/02/2024"), VarType::Date, Variant(leapDay), {}},
        {Variant(leapDay), VarType::Double, Variant(leapDay.value()), {}},
        {Variant(45351.0), VarType::Date, Variant(leapDay), {}},
        {Variant("31/02/2024"), VarType::Date, {}, cannotConvert("String", "Date")},
        // Arrays convert to no scalar.
        {Variant::array(0, 0), VarType::Integer, {}, cannotConvert("Array", "Integer")},
        {Variant::array(0, 0), VarType::String, {}, cannotConvert("Array", "String")},
        {Variant(5), VarType::Array, {}, cannotConvert("Integer", "Array")},
    };
    for (const auto &c : cases) {
        // An array is labelled with the text of an Empty variant instead of its own, since turning
        // an array into text is one of the failures this table expects.
        const std::string label = c.value.typeName().toStdString() + " '" +
                                  varToStr(c.value.isArray() ? Variant() : c.value).toStdString() +
                                  "' -> " + Variant::typeName(c.target).toStdString();
        if (!c.error.isEmpty()) {
            // The converted value is dropped; what counts is that the call throws and that the
            // message names both the source and the target type.
            EXPECT_EQ(variantErrorOf([&] { c.value.asType(c.target); }), c.error) << label;
            continue;
        }
        // Catches the wider Exception so that a row that throws unexpectedly is reported with its
        // label and the loop goes on to the next one.
        try {
            const Variant converted = c.value.asType(c.target);
            // The type needs its own check because == compares numbers by value across types:
            // Integer 5 equals Double 5.0, so a result of the wrong type could pass the next line.
            EXPECT_EQ(converted.type(), c.expected.type()) << label;
            EXPECT_EQ(converted, c.expected) << label;
        } catch (const Exception &e) {
            ADD_FAILURE() << label << ": " << e.message().toStdString();
        }
    }
}

TEST_F(VariantTest, DirectConversionsNameTheirTargetInErrors)
{
    // Null converts to no type, so one value is enough to make each direct method fail and show
    // the target name it reports, for example SmallInt for toInt16().
    const Variant null = Variant::null();
    EXPECT_EQ(variantErrorOf([&] { null.toInt(); }), cannotConvert("Null", "Integer"));
    EXPECT_EQ(variantErrorOf([&] { null.toInt16(); }), cannotConvert("Null", "SmallInt"));
    EXPECT_EQ(variantErrorOf([&] { null.toInt64(); }), cannotConvert("Null", "Int64"));
    EXPECT_EQ(variantErrorOf([&] { null.toDouble(); }), cannotConvert("Null", "Double"));
    EXPECT_EQ(variantErrorOf([&] { null.toBool(); }), cannotConvert("Null", "Boolean"));
    EXPECT_EQ(variantErrorOf([&] { null.toString(); }), cannotConvert("Null", "String"));
    EXPECT_EQ(variantErrorOf([&] { null.toDateTime(); }), cannotConvert("Null", "Date"));
    EXPECT_EQ(variantErrorOf([&] { null.toCurrency(); }), cannotConvert("Null", "Currency"));
    EXPECT_EQ(variantErrorOf([&] { Variant("x").toDateTime(); }), cannotConvert("String", "Date"));
    // This is 2^64 - 1, which a double cannot hold: it would round up to 2^64 and fall out of
    // range. The text therefore has to be read as an integer.
    EXPECT_EQ(Variant("18446744073709551615").toUInt64(), std::numeric_limits<quint64>::max());
    // 1.8e19 is above the largest signed 64-bit value, about 9.22e18, so the conversion cannot
    // pass through Int64. The double holds this number exactly, so no rounding is involved.
    EXPECT_EQ(Variant(1.8e19).toUInt64(), quint64(18000000000000000000ull));
}

TEST_F(VariantTest, VarToStrGivesEmptyTextForNullAndEmpty)
{
    // Differs from toString(), which raises on Null. QString's == treats null and empty strings
    // alike, so this does not tell which of the two comes back.
    EXPECT_EQ(varToStr(Variant::null()), QString());
    EXPECT_EQ(varToStr(Variant()), QString());
    EXPECT_EQ(varToStr(Variant(qint16(12))), QStringLiteral("12"));
    EXPECT_EQ(varToStr(Variant(2.5)), QStringLiteral("2,5"));
    EXPECT_TRUE(varIsNull(Variant::null()));
    EXPECT_FALSE(varIsNull(Variant()));
    EXPECT_TRUE(varIsEmpty(Variant()));
    EXPECT_FALSE(varIsEmpty(Variant::null()));
    EXPECT_TRUE(varIsEmptyOrNull(Variant::null()));
    // A zero is a value of its own here, even though the comparison table has Empty equal to 0.
    // Test for a missing value with these functions and not with ==.
    EXPECT_FALSE(varIsEmptyOrNull(Variant(0)));
}

TEST_F(VariantTest, ArraysKeepTheirBoundsAndCheckIndexes)
{
    // Both bounds are inclusive, so 1 to 3 gives three elements, and they start out Empty.
    Variant a = Variant::array(1, 3);
    EXPECT_TRUE(a.isArray());
    EXPECT_EQ(a.arrayLow(), 1);
    EXPECT_EQ(a.arrayHigh(), 3);
    EXPECT_EQ(a.arrayCount(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(a.at(i).isEmpty());
    // The non-const [] returns a reference to the element, so assigning replaces the element's
    // type along with its value.
    a[1] = Variant(qint16(7));
    a[3] = QStringLiteral("ZOrvalt");
    EXPECT_EQ(a.at(1).type(), VarType::SmallInt);
    EXPECT_EQ(a[3].toString(), QStringLiteral("ZOrvalt"));

    const QString outOfBounds =
        QStringLiteral("Índice de variante o de matriz fuera de los límites");
    EXPECT_EQ(variantErrorOf([&] { a.at(0); }), outOfBounds);
    // The index is checked before anything is stored: writing past the high bound raises and does
    // not grow the array. Growing takes arrayRedim.
    EXPECT_EQ(variantErrorOf([&] { a[4] = 1; }), outOfBounds);
    const QString notArray = QStringLiteral("La variante no es una matriz");
    const Variant scalar(5);
    EXPECT_EQ(variantErrorOf([&] { scalar.at(0); }), notArray);
    EXPECT_EQ(variantErrorOf([&] { scalar.arrayHigh(); }), notArray);
    // The count is high - low + 1, which would be -1 here, so creation is refused. A high bound
    // just one below the low one is still valid, as the next case shows with 0 and -1.
    EXPECT_EQ(variantErrorOf([&] { Variant::array(5, 3); }),
              QStringLiteral("Error al crear la variante o la matriz"));

    const Variant none = Variant::array(0, -1); // an empty array
    EXPECT_EQ(none.arrayCount(), 0);
    EXPECT_EQ(none.arrayHigh(), -1);

    // The argument is the new high bound, not a count; the low bound stays at 1. Elements that
    // still fit keep their values and the added one is Empty.
    a.arrayRedim(4);
    EXPECT_EQ(a.arrayHigh(), 4);
    EXPECT_EQ(a.at(1).toInt(), 7);
    EXPECT_TRUE(a.at(4).isEmpty());
    // Shrinking drops the elements above the new bound, leaving 1 to 1, a single element.
    a.arrayRedim(1);
    EXPECT_EQ(a.arrayCount(), 1);
}

TEST_F(VariantTest, ArrayCopiesAreIndependentAndMayNest)
{
    Variant request = Variant::arrayOf({Variant("sesion"), Variant("USUARIO"), Variant(12)});
    EXPECT_EQ(request.arrayLow(), 0);
    EXPECT_EQ(request.arrayHigh(), 2);
    // Writing to the copy must leave the source alone, so 12 stays in the request while the copy
    // reads 13.
    Variant copy = request;
    copy[2] = 13;
    EXPECT_EQ(request.at(2).toInt(), 12);
    EXPECT_EQ(copy.at(2).toInt(), 13);

    Variant outer = Variant::array(0, 1);
    outer[1] = Variant::arrayOf({Variant(1), Variant(2)});
    // Taken before the inner element changes. The copy has to be independent at depth too: if the
    // nested array stayed shared, the write of 10 would show up here as well.
    Variant snapshot = outer;
    // The first [] must yield a reference to the nested array held in outer. If it gave a copy,
    // the 10 would be lost.
    outer[1][0] = 10;
    EXPECT_EQ(outer.at(1).at(0).toInt(), 10);
    EXPECT_EQ(snapshot.at(1).at(0).toInt(), 1);
    EXPECT_EQ(snapshot.at(1).arrayHigh(), 1);
}

TEST_F(VariantTest, LoginReplyShapedArrayReadsBack)
{
    // Sixteen places, of which only some are filled. Each keeps the type it was assigned, and an
    // untouched one such as 15 reads back as Empty, so a reader can tell "not sent" from false or
    // 0.
    Variant reply = Variant::array(0, 15);
    reply[0] = "PG";
    reply[4] = false;
    reply[6] = true;
    reply[7] = "1,2";
    reply[12] = 4711;
    reply[14] = qint16(4);
    Variant received = reply; // as a by-reference argument receives it
    EXPECT_EQ(received.arrayHigh(), 15);
    EXPECT_EQ(received.at(0).toString(), QStringLiteral("PG"));
    EXPECT_FALSE(received.at(4).toBool());
    EXPECT_TRUE(received.at(6).toBool());
    EXPECT_EQ(received.at(12).toInt(), 4711);
    EXPECT_EQ(received.at(14).type(), VarType::SmallInt);
    EXPECT_TRUE(received.at(15).isEmpty());
}

TEST_F(VariantTest, ComparisonTable)
{
    using PO = std::partial_ordering;
    const DateTime day = DateTime::encodeDate(2024, 1, 31);
    // Equality and order are separate columns because one does not follow from the other: Null
    // equals Null, yet the pair is unordered. The 9007199254740993 row is 2^53 + 1, which as a
    // double would collapse into its neighbour 2^53, so integers must not be compared through
    // Double. "10" is greater than the number 9 but less than the text "9", because two texts
    // compare by character.
    const struct {
        Variant a, b;
        bool equal;
        PO order;
    } cases[] = {
        // Numbers across types by value; integers exactly.
        {Variant(5), Variant(5.0), true, PO::equivalent},
        {Variant(qint16(5)), Variant(qint64(5)), true, PO::equivalent},
        {Variant(quint8(200)), Variant(qint8(-1)), false, PO::greater},
        {Variant(std::numeric_limits<quint64>::max()), Variant(qint64(-1)), false, PO::greater},
        {Variant(qint64(9007199254740993)), Variant(qint64(9007199254740992)), false, PO::greater},
        {Variant(Currency{15000}), Variant(1.5), true, PO::equivalent},
        {Variant(Currency{20000}), Variant(2), true, PO::equivalent},
        {Variant(Currency{20001}), Variant(2), false, PO::greater},
        {Variant(1.5f), Variant(1.5), true, PO::equivalent},
        {Variant(day), Variant(day.value()), true, PO::equivalent},
        {Variant(1), Variant(2.5), false, PO::less},
        // Texts exactly, case and accents counting.
        {Variant("abc"), Variant("abd"), false, PO::less},
        {Variant("a"), Variant("A"), false, PO::greater},
        {Variant("ñ"), Variant("n"), false, PO::greater},
        {Variant("ZOrvalt"), Variant(QStringLiteral("ZOrvalt")), true, PO::equivalent},
        // Text against a number converts to the number.
        {Variant("10"), Variant(9), false, PO::greater},
        {Variant("10"), Variant("9"), false, PO::less},
        {Variant("2,5"), Variant(2.5), true, PO::equivalent},
        {Variant("31/01/2024"), Variant(day), true, PO::equivalent},
        // Booleans: true is -1 against numbers; false before true.
        {Variant(true), Variant(-1), true, PO::equivalent},
        {Variant(false), Variant(true), false, PO::less},
        {Variant("True"), Variant(true), true, PO::equivalent},
        // Empty is 0 or "".
        {Variant(), Variant(), true, PO::equivalent},
        {Variant(), Variant(0), true, PO::equivalent},
        {Variant(), Variant(""), true, PO::equivalent},
        {Variant(), Variant(1), false, PO::less},
        {Variant("a"), Variant(), false, PO::greater},
        // Null equals only Null and orders with nothing.
        {Variant::null(), Variant::null(), true, PO::unordered},
        {Variant::null(), Variant(0), false, PO::unordered},
        {Variant(), Variant::null(), false, PO::unordered},
    };
    for (const auto &c : cases) {
        const std::string label =
            c.a.typeName().toStdString() + " '" + varToStr(c.a).toStdString() + "' vs " +
            c.b.typeName().toStdString() + " '" + varToStr(c.b).toStdString() + "'";
        EXPECT_EQ(c.a == c.b, c.equal) << label;
        // Equality has to hold with the operands swapped, which also covers the mixed pairs, such
        // as text against a number, from the other side.
        EXPECT_EQ(c.b == c.a, c.equal) << label;
        EXPECT_EQ(c.a != c.b, !c.equal) << label;
        EXPECT_TRUE((c.a <=> c.b) == c.order) << label;
        const bool unordered = c.order == PO::unordered;
        EXPECT_EQ(c.a < c.b, c.order == PO::less) << label;
        EXPECT_EQ(c.a > c.b, c.order == PO::greater) << label;
        // An unordered pair answers false to all four relational operators. So Null <= Null is
        // false although Null == Null is true, and code must not read "not less" as "greater or
        // equal".
        EXPECT_EQ(c.a <= c.b, !unordered && c.order != PO::greater) << label;
        EXPECT_EQ(c.a >= c.b, !unordered && c.order != PO::less) << label;
    }
}

TEST_F(VariantTest, ComparisonsThatCannotBeMadeRaise)
{
    // The error names Double although the other operand is an Integer: text set against a number
    // is converted to Double first.
    EXPECT_EQ(variantErrorOf([] { return Variant("abc") < Variant(1); }),
              cannotConvert("String", "Double"));
    // Equality raises as well and does not simply answer false, so comparing free text with a
    // number needs a guard.
    EXPECT_EQ(variantErrorOf([] { return Variant("abc") == Variant(1); }),
              cannotConvert("String", "Double"));
    const Variant a = Variant::arrayOf({Variant(1), Variant("x")});
    // Arrays have no order, so even an array compared with itself raises.
    EXPECT_EQ(variantErrorOf([&] { return a < a; }),
              QStringLiteral("Operación de variante no válida"));
    // Arrays are equal element by element with the same bounds.
    EXPECT_TRUE(a == Variant::arrayOf({Variant(1.0), Variant("x")}));
    EXPECT_FALSE(a == Variant::arrayOf({Variant(1), Variant("y")}));
    // Holds the same elements as the first array but at 1 to 2 instead of 0 to 1, so only the
    // bounds make the two unequal.
    Variant shifted = Variant::array(1, 2);
    shifted[1] = 1;
    shifted[2] = "x";
    EXPECT_FALSE(a == shifted);
    // An array against a scalar is plainly unequal and does not raise, unlike the < above.
    EXPECT_FALSE(a == Variant(1));
}

TEST_F(VariantTest, BridgesToQtVariants)
{
    // The two missing states map to different QVariants: Empty to an invalid one, and Null to one
    // that isNull() reports as null.
    EXPECT_FALSE(Variant().toQVariant().isValid());
    EXPECT_TRUE(Variant::null().toQVariant().isNull());
    EXPECT_TRUE(Variant::fromQVariant(QVariant()).isEmpty());
    // A QVariant built from a type alone is valid but holds no value, so it must arrive as Null
    // and not as Integer 0.
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QMetaType::fromType<int>())).isNull());

    const DateTime moment = DateTime::encodeDateTime(2024, 2, 29, 13, 45, 10, 0);
    // Chosen so that a narrower type would show: 250 does not fit a signed byte, and 1 << 40 does
    // not fit 32 bits. The moment carries a time of day, so losing the fraction of the day would
    // be noticed.
    const Variant values[] = {Variant(qint16(-3)),      Variant(quint8(250)), Variant(7),
                              Variant(qint64(1) << 40), Variant(2.25),        Variant(true),
                              Variant("Niño"),          Variant(moment)};
    for (const Variant &v : values) {
        const Variant back = Variant::fromQVariant(v.toQVariant());
        // Checked apart from the value because == would accept a number that came back in another
        // numeric type.
        EXPECT_EQ(back.type(), v.type()) << v.typeName().toStdString();
        EXPECT_EQ(back, v) << v.typeName().toStdString();
    }
    // A list becomes an array with low bound 0. The comparison with arrayOf depends on that, since
    // arrays with different bounds are unequal.
    const Variant list = Variant::fromQVariant(QVariantList{1, QStringLiteral("b")});
    EXPECT_EQ(list, Variant::arrayOf({Variant(1), Variant("b")}));
    EXPECT_EQ(list.toQVariant().toList().size(), 2);
}
