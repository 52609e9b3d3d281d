// The wire form of variants, parameters and apply results: every variant
// type crosses as itself, malformed values are refused.
#include "wire/WireVariant.h"
#include "wire/WireApplyResult.h"
#include "wire/WireError.h"
#include "wire/WireParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nlohmann::json;
using rtl::Variant;
using rtl::VarType;

namespace
{

// Numbers are printed as digits and parsed again on the way, so any loss of precision or range
// shows in the result.
Variant roundTrip(const Variant &value)
{
    // Through the text form, as on the wire.
    return wire::variantFromJson(json::parse(wire::toJson(value).dump()));
}

// One variant to send round; the label also becomes the last part of the test's name, so it has to
// be unique within the list.
struct TypedCase {
    const char *label;
    Variant value;
};

// Adds nothing to the base and serves only to tie the tests below to TypedCase as their parameter.
class WireVariantRoundTrip : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(WireVariantRoundTrip, KeepsTypeAndValue)
{
    const Variant &value = GetParam().value;
    const Variant back = roundTrip(value);
    // The type is compared by itself, so an integer that returns in another width fails even if
    // its value is equal.
    EXPECT_EQ(back.type(), value.type()) << GetParam().label;
    // For a null the type check above has to be enough, as there is no value to compare.
    if (!value.isNull()) {
        EXPECT_TRUE(back == value) << GetParam().label;
    }
    // Encoding the result again must give the same JSON, which also covers the null that skipped
    // the comparison.
    EXPECT_EQ(wire::toJson(back), wire::toJson(value)) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WireVariantRoundTrip,
    ::testing::Values(TypedCase{"Empty", Variant()}, TypedCase{"Null", Variant::null()},
                      TypedCase{"ShortInt", Variant(qint8(-128))},
                      TypedCase{"Byte", Variant(quint8(255))},
                      TypedCase{"SmallInt", Variant(qint16(-32768))},
                      TypedCase{"Word", Variant(quint16(65535))},
                      TypedCase{"Integer", Variant(std::numeric_limits<int>::min())},
                      TypedCase{"LongWord", Variant(std::numeric_limits<unsigned>::max())},
                      TypedCase{"Int64", Variant(std::numeric_limits<qint64>::min())},
                      TypedCase{"Int64BeyondDouble", Variant(qint64(9007199254740993LL))},
                      TypedCase{"UInt64", Variant(std::numeric_limits<quint64>::max())},
                      TypedCase{"Single", Variant(0.1f)}, TypedCase{"Double", Variant(0.1 + 0.2)},
                      TypedCase{"DoubleTiny", Variant(std::numeric_limits<double>::denorm_min())},
                      TypedCase{"Currency", Variant(rtl::Currency{-922337203685477LL})},
                      TypedCase{"Date", Variant(rtl::DateTime(45367.75))},
                      TypedCase{"DateBefore1899", Variant(rtl::DateTime(-700000.5))},
                      TypedCase{"String", Variant(QStringLiteral("Observación \"ñ\" \\ \n 中 😀"))},
                      TypedCase{"EmptyString", Variant(QString())},
                      TypedCase{"True", Variant(true)}, TypedCase{"False", Variant(false)}),
    [](const auto &info) {
        std::string name = info.param.label;
        // Test names may hold only letters, digits and underscores. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(WireVariant, NonFiniteFloatsTravelAsText)
{
    // JSON has no number for these three, so "v" carries a text while "t" still says Double. That
    // is no opening for other texts: "12" as a Double is refused further down.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        const json encoded = wire::toJson(Variant(v));
        ASSERT_TRUE(encoded["v"].is_string()) << encoded.dump();
        const Variant back = roundTrip(Variant(v));
        EXPECT_EQ(back.type(), VarType::Double);
        // NaN is unequal even to itself, so it has to be asked for with isnan.
        if (std::isnan(v))
            EXPECT_TRUE(std::isnan(back.toDouble()));
        else
            EXPECT_EQ(back.toDouble(), v);
    }
}

TEST(WireVariant, ArraysNestWithTheirBounds)
{
    // Both bounds are inclusive: 5 to 6 holds two elements, reached as inner[5] and inner[6].
    Variant inner = Variant::array(5, 6);
    inner[5] = Variant(qint16(7));
    inner[6] = Variant::null();
    Variant outer = Variant::array(-1, 1);
    outer[-1] = Variant(QStringLiteral("ProgramLogin"));
    outer[0] = inner;
    // A high bound one below the low one gives an array without elements, which must come back as
    // an array with a count of 0 and not as an empty variant.
    outer[1] = Variant::array(0, -1); // empty array

    const json encoded = wire::toJson(outer);
    // All arrays share this one type number; the types of the elements travel with the elements
    // themselves.
    EXPECT_EQ(encoded["t"], 8192);
    EXPECT_EQ(encoded["lo"], -1);
    const Variant back = roundTrip(outer);
    ASSERT_TRUE(back.isArray());
    EXPECT_EQ(back.arrayLow(), -1);
    EXPECT_EQ(back.arrayHigh(), 1);
    EXPECT_EQ(back.at(-1).toString(), "ProgramLogin");
    // Checked before its bounds and elements are read, so a lost inner array stops the test here.
    ASSERT_TRUE(back.at(0).isArray());
    EXPECT_EQ(back.at(0).arrayLow(), 5);
    EXPECT_EQ(back.at(0).at(5).type(), VarType::SmallInt);
    EXPECT_TRUE(back.at(0).at(6).isNull());
    EXPECT_EQ(back.at(1).arrayCount(), 0);
    EXPECT_TRUE(back == outer);
}

TEST(WireVariant, MalformedValuesAreRefused)
{
    // Each text parses as JSON, so it is variantFromJson that must refuse it. Values are neither
    // clipped nor converted: 40000 is above the SmallInt limit of 32767, and 9223372036854775808
    // is 2^63, one more than an Int64 can hold.
    const char *cases[] = {
        R"(42)",                                  // no object
        R"({"v": 1})",                            // no type
        R"({"t": 3})",                            // no value
        R"({"t": 999, "v": 1})",                  // unknown type
        R"({"t": 2, "v": 40000})",                // SmallInt out of range
        R"({"t": 17, "v": -1})",                  // Byte below zero
        R"({"t": 3, "v": 1.5})",                  // Integer with a fraction
        R"({"t": 3, "v": "1"})",                  // Integer as text
        R"({"t": 20, "v": 9223372036854775808})", // beyond Int64
        R"({"t": 5, "v": "12"})",                 // Double as ordinary text
        R"({"t": 8, "v": 12})",                   // String as a number
        R"({"t": 11, "v": 1})",                   // Boolean as a number
        R"({"t": 8192, "v": {"t": 3}})",          // Array without a list
        R"({"t": 8192, "v": [42]})",              // Array with a bad element
    };
    for (const char *text : cases)
        EXPECT_THROW(wire::variantFromJson(json::parse(text)), wire::FormatError) << text;
}

TEST(WireParams, KeepDeclaredTypesDirectionsAndValues)
{
    db::Params params;
    params.createParam(db::FieldType::Date, "PDTFEC_PROC").setValue(Variant(rtl::DateTime(45352)));
    params.createParam(db::FieldType::SmallInt, "PSMCOD_EMPR").setValue(Variant(qint16(2)));
    // Left without a value on purpose: the declared type and the direction must cross even when
    // there is nothing to send.
    params.createParam(db::FieldType::Float, "PFLCOD_TERC", db::ParamDirection::InputOutput);
    const db::Params back = wire::paramsFromJson(json::parse(wire::toJson(params).dump()));
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(back[0].name(), "PDTFEC_PROC");
    EXPECT_EQ(back[0].dataType(), db::FieldType::Date);
    // The declared type of a parameter and the type of its value are separate, so both are
    // checked.
    EXPECT_EQ(back[0].value().type(), VarType::Date);
    EXPECT_EQ(back[1].value().type(), VarType::SmallInt);
    EXPECT_EQ(back[2].direction(), db::ParamDirection::InputOutput);
    EXPECT_TRUE(back[2].isNull());
    // A type name that is not known is refused rather than read as an untyped parameter.
    EXPECT_THROW(wire::paramsFromJson(json::parse(R"([{"name":"X","type":"Nope"}])")),
                 wire::FormatError);
}

TEST(WireApplyResult, CarriesEveryRowError)
{
    db::ApplyResult result;
    // The count is a member of its own, set apart from the list of errors, and both must cross.
    // rolledBack is not set here, so its false is the default making the trip.
    result.errorCount = 2;
    result.errors << db::ApplyError{0, db::UpdateKind::Insert, "duplicate key", 19}
                  << db::ApplyError{3, db::UpdateKind::Delete, "Registro no encontrado", 0};
    const db::ApplyResult back =
        wire::applyResultFromJson(json::parse(wire::toJson(result).dump()));
    EXPECT_EQ(back.errorCount, 2);
    EXPECT_FALSE(back.rolledBack);
    ASSERT_EQ(back.errors.size(), 2);
    EXPECT_EQ(back.errors[0].kind, db::UpdateKind::Insert);
    EXPECT_EQ(back.errors[0].errorCode, 19);
    // The index names the change that failed, not the place in the list: the second error belongs
    // to change 3.
    EXPECT_EQ(back.errors[1].changeIndex, 3);
    EXPECT_EQ(back.errors[1].message, "Registro no encontrado");
}

TEST(WireError, RaisesTheServersMessageWithItsClass)
{
    // The class name in the body decides which exception is raised: EConvertError becomes a
    // ConversionError, and EDatabaseError with status 403 a DatabaseError.
    const std::string conversion =
        wire::errorToJson("'x' is not a valid integer value", "EConvertError").dump();
    EXPECT_THROW(wire::raiseError(500, conversion), rtl::ConversionError);
    try {
        wire::raiseError(403, wire::errorToJson("Solo una sentencia", "EDatabaseError").dump());
        FAIL();
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(), "Solo una sentencia");
    }
    // An empty body holds no message to show, so one is made from the status number.
    EXPECT_EQ(wire::errorMessage(502, ""),
              "El servidor de aplicaciones respondió con el estado 502");
}

} // namespace
