/*
 * Checks how db::Field converts, formats and stores values, on a one-row data set built afresh by
 * movement() for each test. Tests fetch a field by name, read it through the typed getters, and
 * call edit() on the data set before using a setter. Expected texts with decimal commas, day-first
 * dates or Spanish messages depend on a local SpanishFormats object created first. The last test
 * instead declares its fields beforehand and loads the packet of another data set into them.
 */
#include "DataSetFixtures.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using db::FieldType;
using dbtest::def;
using rtl::Variant;

namespace
{

// Builds one row whose values stand in the same order as the definitions. The NIT_TERC text starts
// with a blank on purpose, and Currency{12345} holds ten-thousandths, so it reads as 1.2345.
std::unique_ptr<db::ClientDataSet> movement()
{
    db::FieldDefs defs = {
        def("COD_UNEG", FieldType::String, 4), def("VAL_TRAN", FieldType::Float),
        def("NAT_TRAN", FieldType::String, 1), def("NIT_TERC", FieldType::String, 17),
        def("COD_EMPR", FieldType::SmallInt),  def("FEC_PROC", FieldType::Date),
        def("IND", FieldType::Boolean),        def("VAL", FieldType::Currency)};
    // Index 0 is COD_UNEG; the flag is what fixedChar() reports later, so reordering the
    // definitions would mark the wrong column.
    defs[0].fixed = true;
    return dbtest::makeDataSet(
        defs, {{"01  ", 1234.5, "D", " 9001", qint16(3), rtl::DateTime::encodeDate(2024, 1, 31),
                true, rtl::Currency{12345}}});
}

TEST(Field, FixedLengthTextIsDeliveredExactlyAsStored)
{
    auto ds = movement();
    db::Field *uneg = ds->fieldByName(QStringLiteral("COD_UNEG"));
    EXPECT_TRUE(uneg->fixedChar());
    EXPECT_EQ(uneg->asString(), QStringLiteral("01  "));
    ds->edit();
    // One character in a four-character fixed field: the setter must store it unpadded, just as
    // the getter leaves the stored trailing blanks in place.
    uneg->setAsString(QStringLiteral("7"));
    EXPECT_EQ(uneg->asString(), QStringLiteral("7")) << "no padding either";
}

struct TextCase {
    const char *field;
    QString text;
};

// Each type's text as the platform writes it (Spanish formats).
TEST(Field, TextOfEachType)
{
    // Kept alive until the end of the test, because the conversions below read the formats when
    // they run.
    const dbtest::SpanishFormats formats;
    auto ds = movement();
    const QList<TextCase> cases = {
        {"VAL_TRAN", QStringLiteral("1234,5")},     {"COD_EMPR", QStringLiteral("3")},
        {"FEC_PROC", QStringLiteral("31/01/2024")}, {"IND", QStringLiteral("True")},
        {"VAL", QStringLiteral("1,2345")},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ds->fieldByName(QString::fromLatin1(c.field))->asString(), c.text) << c.field;
}

TEST(Field, TextToNumberFollowsThePlatformAndFailsWithItsMessage)
{
    const dbtest::SpanishFormats formats;
    auto ds = movement();
    db::Field *nit = ds->fieldByName(QStringLiteral("NIT_TERC"));
    // The stored text is " 9001": the leading blank does not stop the conversion.
    EXPECT_DOUBLE_EQ(nit->asFloat(), 9001.0);
    ds->edit();
    nit->setAsString(QStringLiteral("9001A"));
    try {
        (void)nit->asFloat();
        // Reached only when asFloat() returns normally; FAIL() then ends the test.
        FAIL() << "no error";
    } catch (const rtl::ConversionError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("'9001A' no es un valor de punto flotante válido"));
    }
    EXPECT_THROW((void)nit->asInteger(), rtl::ConversionError);
    // A cleared field is null, yet its getters do not throw: the number reads as 0.0 and the text
    // as empty.
    nit->clear();
    EXPECT_TRUE(nit->isNull());
    EXPECT_DOUBLE_EQ(nit->asFloat(), 0.0);
    EXPECT_EQ(nit->asString(), QString());
}

TEST(Field, ValuesKeepTheFieldsOwnVariantType)
{
    auto ds = movement();
    EXPECT_EQ(ds->fieldByName(QStringLiteral("COD_EMPR"))->value().type(), rtl::VarType::SmallInt);
    // A Date field reports its own variant type, distinct from the one for date and time.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("FEC_PROC"))->value().type(), rtl::VarType::Date);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("VAL"))->value().type(), rtl::VarType::Currency);
}

TEST(Field, SettersConvertToTheFieldType)
{
    const dbtest::SpanishFormats formats;
    auto ds = movement();
    ds->edit();
    db::Field *empresa = ds->fieldByName(QStringLiteral("COD_EMPR"));
    empresa->setAsString(QStringLiteral("12"));
    EXPECT_EQ(empresa->asInteger(), 12);
    // Empty text makes a numeric field null instead of raising the conversion error that "doce"
    // raises below.
    empresa->setAsString(QString());
    EXPECT_TRUE(empresa->isNull());
    // A SmallInt ends at 32767, so 40000 is refused. A number out of range gives VariantError,
    // while unreadable text gives ConversionError.
    EXPECT_THROW(empresa->setAsInteger(40000), rtl::VariantError);
    EXPECT_THROW(empresa->setAsString(QStringLiteral("doce")), rtl::ConversionError);
    db::Field *fecha = ds->fieldByName(QStringLiteral("FEC_PROC"));
    // Read day first; 29 February is a valid date because 2024 is a leap year.
    fecha->setAsString(QStringLiteral("29/02/2024"));
    EXPECT_DOUBLE_EQ(fecha->asDateTime(), rtl::DateTime::encodeDate(2024, 2, 29));
    // Noon is half a day, and a Date field drops that fraction, leaving 1 March at midnight.
    fecha->setAsDateTime(rtl::DateTime::encodeDateTime(2024, 3, 1, 12, 0, 0, 0));
    EXPECT_DOUBLE_EQ(fecha->asDateTime(), rtl::DateTime::encodeDate(2024, 3, 1)) << "date only";
    db::Field *ind = ds->fieldByName(QStringLiteral("IND"));
    ind->setAsString(QStringLiteral("false"));
    EXPECT_FALSE(ind->asBoolean());
    EXPECT_THROW(ind->setAsString(QStringLiteral("quizá")), rtl::ConversionError);
    db::Field *nat = ds->fieldByName(QStringLiteral("NAT_TRAN"));
    // Text fields accept a number and keep its digits; reading goes the other way below, where "T"
    // counts as true.
    nat->setAsInteger(7);
    EXPECT_EQ(nat->asString(), QStringLiteral("7"));
    nat->setAsString(QStringLiteral("T"));
    EXPECT_TRUE(nat->asBoolean());
}

TEST(Field, DisplayTextUsesTheFormatAndTheHandler)
{
    const dbtest::SpanishFormats formats;
    auto ds = movement();
    db::Field *valor = ds->fieldByName(QStringLiteral("VAL_TRAN"));
    // The format acts on displayText() alone: 1234.5 becomes "1.234,50", while editText() gives
    // the plain "1234,5" for typing.
    valor->setDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(valor->displayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(valor->editText(), QStringLiteral("1234,5"));
    db::Field *nat = ds->fieldByName(QStringLiteral("NAT_TRAN"));
    // The handler replaces both texts and tells them apart by its display flag: true from
    // displayText(), false from editText(). It reads the stored value through asString(), so "D"
    // becomes "Débito" for display only.
    nat->onGetText = [](db::Field &f, QString &text, bool display) {
        text = display && f.asString() == u"D" ? QStringLiteral("Débito") : f.asString();
    };
    EXPECT_EQ(nat->displayText(), QStringLiteral("Débito"));
    EXPECT_EQ(nat->editText(), QStringLiteral("D"));
    EXPECT_EQ(nat->displayLabel(), QStringLiteral("NAT_TRAN"));
    nat->setDisplayLabel(QStringLiteral("Naturaleza"));
    EXPECT_EQ(nat->displayLabel(), QStringLiteral("Naturaleza"));
    // A text field is as wide as its declared size, here 1; VAL_TRAN has no declared size and gets
    // 10.
    EXPECT_EQ(nat->displayWidth(), 1);
    EXPECT_EQ(valor->displayWidth(), 10);
}

TEST(Field, PersistentFieldsMapByNameAndKeepTheirType)
{
    auto source = movement();
    db::ClientDataSet ds;
    // Differs from the source column in letter case and in type: the name must still match, and
    // the SmallInt 3 must arrive as Integer.
    db::Field *empresa = ds.addField(def("cod_empr", FieldType::Integer));
    db::Field *uneg = ds.addField(def("COD_UNEG", FieldType::String, 4));
    // The packet has eight columns, but fields declared beforehand decide what the data set shows,
    // so the count stays at two.
    ds.setData(source->data());
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(empresa->value().type(), rtl::VarType::Integer);
    EXPECT_EQ(empresa->asInteger(), 3);
    EXPECT_EQ(uneg->asString(), QStringLiteral("01  "));
    ds.close();
    EXPECT_EQ(ds.fieldCount(), 2) << "persistent fields stay when closed";
    // No column of the packet has this name, so the next setData() must fail with the field's name
    // in its message and leave the data set closed.
    ds.addField(def("NO_ESTA", FieldType::Integer));
    try {
        ds.setData(source->data());
        FAIL() << "no error";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No se encontró el campo 'NO_ESTA'"));
    }
    EXPECT_FALSE(ds.active());
}

} // namespace
