/*
 * Checks that a data packet survives being written as XML and read back, and that the text has the
 * exact layout expected. Most tests build a packet, pass it through toXml() and fromXml(), and
 * compare fields, rows and sometimes parameters with the original. Some also look into the text,
 * since a round trip alone would not notice a writer and a reader that share the same mistake.
 * Broken input must raise an rtl::DatabaseError, while files that cannot be read or written raise
 * an rtl::InOutError.
 */
#include "DataSetFixtures.h"
#include "PacketSamples.h"

#include "rtl/Exception.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::DataPacket;
using db::FieldType;
using db::RowState;
using dbtest::def;
using dbtest::everyType;
using dbtest::expectSameRows;
using dbtest::sampleValues;
using rtl::Variant;

namespace
{

TEST(DataPacket, EveryTypeAndItsMetadataSurviveTheXmlText)
{
    DataPacket packet(everyType());
    const QList<Variant> values = sampleValues();
    const int full = packet.appendRow();
    for (int c = 0; c < values.size(); ++c)
        packet.setValue(full, c, values[c]);
    packet.appendRow(); // all null
    packet.params()
        .createParam(FieldType::Date, QStringLiteral("PDTFEC_PROC"))
        .setAsDate(rtl::DateTime::encodeDate(2024, 3, 1));
    // A parameter with neither type nor value, and not an input, must come back just so.
    packet.params().createParam(FieldType::Unknown, QStringLiteral("PNULO"),
                                db::ParamDirection::Output);

    const DataPacket back = DataPacket::fromXml(packet.toXml());
    EXPECT_EQ(back.fieldDefs(), packet.fieldDefs());
    EXPECT_EQ(back.params(), packet.params());
    expectSameRows(packet, back);
    for (int c = 0; c < values.size(); ++c)
        EXPECT_TRUE(back.isNull(1, c));
}

TEST(DataPacket, TextFollowsThePlatformLayout)
{
    DataPacket packet({def("COD_EMPR", FieldType::SmallInt), def("NOM", FieldType::String, 40),
                       def("FEC", FieldType::DateTime)});
    const int row = packet.appendRow(RowState::Inserted);
    packet.setValue(row, 0, qint16(1));
    // Field 1 is left unset, so the row below has no NOM attribute at all.
    packet.setValue(row, 2, rtl::DateTime::encodeDateTime(2024, 1, 31, 13, 45, 7, 123));
    // Milliseconds follow the seconds without a separator: 13:45:07 and 123 become 13:45:07123. An
    // inserted row has state 4.
    EXPECT_EQ(packet.toXml(),
              QStringLiteral(
                  "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                  "<FIELDS><FIELD attrname=\"COD_EMPR\" fieldtype=\"i2\"/>"
                  "<FIELD attrname=\"NOM\" fieldtype=\"string\" WIDTH=\"40\"/>"
                  "<FIELD attrname=\"FEC\" fieldtype=\"dateTime\"/></FIELDS>"
                  "<PARAMS DATASET_DELTA=\"1\"/></METADATA><ROWDATA>"
                  "<ROW RowState=\"4\" COD_EMPR=\"1\" FEC=\"20240131T13:45:07123\"/>"
                  "</ROWDATA></DATAPACKET>"));
}

TEST(DataPacket, ModifiedRowsCarryOnlyTheirChanges)
{
    auto ds = dbtest::makeDataSet({def("K", FieldType::Integer), def("A", FieldType::String, 5),
                                   def("B", FieldType::String, 5)},
                                  {{1, "a", "b"}});
    ds->edit();
    ds->fieldByName(QStringLiteral("A"))->setAsString(QStringLiteral("A2"));
    ds->fieldByName(QStringLiteral("B"))->clear();
    ds->post();
    // One edited record makes two rows in the delta: the original with state 1, then the change
    // with state 8. The second leaves out K, which did not change, gives the new A, and lists B in
    // RowNulls, because a missing attribute already means "unchanged" there.
    const DataPacket delta = ds->delta();
    const QString xml = delta.toXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<ROW RowState=\"1\" K=\"1\" A=\"a\" B=\"b\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ROW RowState=\"8\" A=\"A2\" RowNulls=\"B\"/>")));
    const DataPacket back = DataPacket::fromXml(xml);
    expectSameRows(delta, back);
    // Row 1 had no K in the text, so the reader must take the 1 from row 0.
    EXPECT_TRUE(back.value(1, 0) == Variant(1)) << "unchanged values come from the original";
    EXPECT_TRUE(back.isNull(1, 2));
}

TEST(DataPacket, NamesThatAreNoXmlNamesAreEncoded)
{
    // The first two hold characters an attribute name cannot have, or start with a digit. The
    // third is a valid name that looks like an escape and would come back as "A" if it were
    // written unchanged.
    DataPacket packet({def("COUNT(X)", FieldType::Integer), def("1 año", FieldType::String, 5),
                       def("_x0041_", FieldType::String, 5)});
    const int row = packet.appendRow();
    packet.setValue(row, 0, 3);
    packet.setValue(row, 1, QStringLiteral("sí"));
    packet.setValue(row, 2, QStringLiteral("lit"));
    const QString xml = packet.toXml();
    // "(" is U+0028 and ")" is U+0029, hence the attribute name; the true name travels beside it
    // in fieldname.
    EXPECT_TRUE(
        xml.contains(QStringLiteral("fieldname=\"COUNT(X)\" attrname=\"COUNT_x0028_X_x0029_\"")));
    const DataPacket back = DataPacket::fromXml(xml);
    EXPECT_EQ(back.fieldDefs(), packet.fieldDefs());
    expectSameRows(packet, back);
}

// A select list naming the same column of two tables gives two fields of one
// name; each row must still carry every value once, under its own attribute.
TEST(DataPacket, FieldsOfOneNameKeepTheirValuesApart)
{
    DataPacket packet({def("COD_EMPR", FieldType::SmallInt), def("COD_EMPR", FieldType::SmallInt),
                       def("COD_EMPR_1", FieldType::String, 5),
                       def("cod_empr", FieldType::Integer)});
    const int row = packet.appendRow();
    // The values are 1, 2, "t" and 4, all different, so any mix-up between the fields shows.
    for (int c = 0; c < 4; ++c)
        packet.setValue(row, c, c == 2 ? Variant(QStringLiteral("t")) : Variant(qint16(c + 1)));
    const QString xml = packet.toXml();
    // The second COD_EMPR needs a name of its own. COD_EMPR_1 is taken by a real field, so it gets
    // the suffix 2.
    EXPECT_TRUE(xml.contains(QStringLiteral("fieldname=\"COD_EMPR\" attrname=\"COD_EMPR_2\"")))
        << xml.toStdString();
    const DataPacket back = DataPacket::fromXml(xml);
    EXPECT_EQ(back.fieldDefs(), packet.fieldDefs());
    expectSameRows(packet, back);
}

TEST(DataPacket, TextsXmlCannotCarryTravelEscapedAndComeBackExactly)
{
    // Control characters, noncharacters and lone surrogates cannot stand in XML and need escaping,
    // while a proper surrogate pair does not. The texts that look like escapes, whole or broken,
    // must come back unread. The first literal is split because the compiler would take the b as
    // one more hex digit.
    const QString texts[] = {
        QStringLiteral("a\x01"
                       "b"),
        QStringLiteral("\x1b[0m\x0b\x0c\x7f"),
        QStringLiteral("tab\tline\nreturn\r"),
        QStringLiteral("_x0041_ stays literal"),
        QStringLiteral("_x00_ _X0041_ _x004G_ _x0041"),
        QString(QChar(0xFFFE)) + QChar(0xFFFF),
        QString(QChar(0xD800)) + u'a' + QChar(0xDC00),
        QStringLiteral("pair \U0001F600 stays"),
        QStringLiteral("Nómina"),
    };
    DataPacket packet({def("TXT", FieldType::String, 40), def("MEMO", FieldType::WideMemo)});
    for (const QString &text : texts) {
        const int row = packet.appendRow();
        packet.setValue(row, 0, text);
        packet.setValue(row, 1, text);
    }
    packet.params().add(db::Param(QStringLiteral("P"), FieldType::String));
    // Parameter values are checked as well as row values.
    packet.params().paramByName(QStringLiteral("P")).setValue(texts[0]);

    const DataPacket back = DataPacket::fromXml(packet.toXml());
    expectSameRows(packet, back);
    EXPECT_EQ(back.params().paramByName(QStringLiteral("P")).value().toString(), texts[0]);
}

class MalformedPackets : public testing::TestWithParam<const char *>
{
};

TEST_P(MalformedPackets, RaiseADatabaseError)
{
    EXPECT_THROW(DataPacket::fromXml(QString::fromUtf8(GetParam())), rtl::DatabaseError);
}

// In order: no text, elements left open, a foreign root, an unknown field type, a number that is
// none, the 30th of February, and a modified row with no original row before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPackets,
    testing::Values(
        "", "<DATAPACKET><METADATA>", "<OTHER/>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"zz\"/></FIELDS>"
        "</METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS>"
        "</METADATA><ROWDATA><ROW A=\"x1\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"date\"/></FIELDS>"
        "</METADATA><ROWDATA><ROW A=\"20230230\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS>"
        "</METADATA><ROWDATA><ROW RowState=\"8\" A=\"1\"/></ROWDATA></DATAPACKET>"));

TEST(DataPacket, FilesRoundTripThroughTheClientDataSet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("errores.xml"));
    auto ds = dbtest::makeDataSet({def("TXT_ERRO", FieldType::String, 1024)}, {{"primero"}});
    ds->appendRecord({QStringLiteral("segundo ñ")});
    ds->saveToFile(path);
    db::ClientDataSet loaded;
    loaded.loadFromFile(path);
    EXPECT_EQ(loaded.recordCount(), 2);
    // The appended row is still a pending change after loading, so the file keeps the state of the
    // rows and not just their values.
    EXPECT_EQ(loaded.changeCount(), 1);
    loaded.last();
    EXPECT_EQ(loaded.fieldByName(QStringLiteral("TXT_ERRO"))->asString(),
              QStringLiteral("segundo ñ"));
    EXPECT_THROW(loaded.loadFromFile(dir.filePath(QStringLiteral("missing.xml"))), rtl::InOutError);
    // The folder does not exist, and saving must fail, not create it.
    EXPECT_THROW(ds->saveToFile(dir.filePath(QStringLiteral("no/such/dir.xml"))), rtl::InOutError);
}

} // namespace
