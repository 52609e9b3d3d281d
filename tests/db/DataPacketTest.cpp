#include "DataSetFixtures.h"

#include "wire/CompactPacket.h"

#include "rtl/Exception.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::DataPacket;
using db::FieldType;
using db::RowState;
using dbtest::def;
using rtl::Variant;

namespace
{

db::FieldDefs everyType()
{
    db::FieldDefs defs = {
        def("I1", FieldType::ShortInt),        def("UI1", FieldType::Byte),
        def("I2", FieldType::SmallInt),        def("UI2", FieldType::Word),
        def("I4", FieldType::Integer),         def("UI4", FieldType::LongWord),
        def("I8", FieldType::LargeInt),        def("AUTO", FieldType::AutoInc),
        def("R4", FieldType::Single),          def("R8", FieldType::Float),
        def("CUR", FieldType::Currency),       def("BOO", FieldType::Boolean),
        def("FEC", FieldType::Date),           def("HOR", FieldType::Time),
        def("MOM", FieldType::DateTime),       def("TXT", FieldType::String, 40),
        def("UNI", FieldType::WideString, 10), def("MEMO", FieldType::Memo),
        def("WMEMO", FieldType::WideMemo),     def("BLOB", FieldType::Blob),
        def("PIC", FieldType::Graphic),
    };
    defs[15].fixed = true;
    defs[15].required = true;
    defs[4].providerFlags = db::ProviderFlag::InKey | db::ProviderFlag::InWhere;
    defs[7].readOnly = true;
    return defs;
}

QList<Variant> sampleValues()
{
    Variant blob = Variant::array(0, 3);
    for (int i = 0; i < 4; ++i)
        blob[i] = Variant(quint8(i * 85));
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

void expectSameRows(const DataPacket &a, const DataPacket &b)
{
    ASSERT_EQ(a.rowCount(), b.rowCount());
    for (int row = 0; row < a.rowCount(); ++row) {
        EXPECT_EQ(a.rowState(row), b.rowState(row)) << "row " << row;
        for (int c = 0; c < a.fieldDefs().size(); ++c) {
            const Variant va = a.value(row, c);
            const Variant vb = b.value(row, c);
            EXPECT_EQ(va.type(), vb.type())
                << a.fieldDefs()[c].name.toStdString() << " row " << row;
            EXPECT_TRUE(va == vb) << a.fieldDefs()[c].name.toStdString() << " row " << row << ": "
                                  << va.toString().toStdString() << " / "
                                  << vb.toString().toStdString();
        }
    }
}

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
    packet.setValue(row, 2, rtl::DateTime::encodeDateTime(2024, 1, 31, 13, 45, 7, 123));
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
    const DataPacket delta = ds->delta();
    const QString xml = delta.toXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<ROW RowState=\"1\" K=\"1\" A=\"a\" B=\"b\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ROW RowState=\"8\" A=\"A2\" RowNulls=\"B\"/>")));
    const DataPacket back = DataPacket::fromXml(xml);
    expectSameRows(delta, back);
    EXPECT_TRUE(back.value(1, 0) == Variant(1)) << "unchanged values come from the original";
    EXPECT_TRUE(back.isNull(1, 2));
}

TEST(DataPacket, NamesThatAreNoXmlNamesAreEncoded)
{
    DataPacket packet({def("COUNT(X)", FieldType::Integer), def("1 año", FieldType::String, 5),
                       def("_x0041_", FieldType::String, 5)});
    const int row = packet.appendRow();
    packet.setValue(row, 0, 3);
    packet.setValue(row, 1, QStringLiteral("sí"));
    packet.setValue(row, 2, QStringLiteral("lit"));
    const QString xml = packet.toXml();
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
    for (int c = 0; c < 4; ++c)
        packet.setValue(row, c, c == 2 ? Variant(QStringLiteral("t")) : Variant(qint16(c + 1)));
    const QString xml = packet.toXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("fieldname=\"COD_EMPR\" attrname=\"COD_EMPR_2\"")))
        << xml.toStdString();
    const DataPacket back = DataPacket::fromXml(xml);
    EXPECT_EQ(back.fieldDefs(), packet.fieldDefs());
    expectSameRows(packet, back);
}

TEST(DataPacket, TextsXmlCannotCarryTravelEscapedAndComeBackExactly)
{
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

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedPackets,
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
    EXPECT_EQ(loaded.changeCount(), 1);
    loaded.last();
    EXPECT_EQ(loaded.fieldByName(QStringLiteral("TXT_ERRO"))->asString(),
              QStringLiteral("segundo ñ"));
    EXPECT_THROW(loaded.loadFromFile(dir.filePath(QStringLiteral("missing.xml"))), rtl::InOutError);
    EXPECT_THROW(ds->saveToFile(dir.filePath(QStringLiteral("no/such/dir.xml"))), rtl::InOutError);
}

// --- the compact form of fetched rows

// A packet of every type: a full row, an all-null row, an empty text.
DataPacket everyTypePacket()
{
    DataPacket packet(everyType());
    const QList<Variant> values = sampleValues();
    const int full = packet.appendRow();
    for (int c = 0; c < values.size(); ++c)
        packet.setValue(full, c, values[c]);
    packet.appendRow();
    const int empty = packet.appendRow();
    packet.setValue(empty, 15, QString());
    packet.setValue(empty, 10, rtl::Currency{1});
    packet.params()
        .createParam(FieldType::Date, QStringLiteral("PDTFEC_PROC"))
        .setAsDate(rtl::DateTime::encodeDate(2024, 3, 1));
    packet.params().createParam(FieldType::Unknown, QStringLiteral("PNULO"),
                                db::ParamDirection::Output);
    return packet;
}

// A whole stream: the header, the packet twice, the end.
std::string compactStream(const DataPacket &packet)
{
    std::string bytes;
    wire::compact::appendHeader(bytes, packet.fieldDefs(), packet.params());
    wire::compact::appendRows(bytes, packet);
    wire::compact::appendRows(bytes, packet);
    wire::compact::appendSuccess(bytes, 2 * packet.rowCount());
    return bytes;
}

TEST(CompactPacket, GivesWhatTheXmlTextGivesHoweverTheBytesArrive)
{
    const DataPacket packet = everyTypePacket();
    const DataPacket viaXml = DataPacket::fromXml(packet.toXml());
    const std::string bytes = compactStream(packet);
    for (const size_t piece : {size_t(1), size_t(3), size_t(7), bytes.size()}) {
        SCOPED_TRACE(piece);
        QList<DataPacket> got;
        wire::CompactPacketReader reader([&](DataPacket &&p) {
            got.append(std::move(p));
            return true;
        });
        for (size_t at = 0; at < bytes.size(); at += piece)
            reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
        reader.finish();
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got[1].fieldDefs(), viaXml.fieldDefs());
        EXPECT_EQ(reader.params(), viaXml.params());
        expectSameRows(got[1], viaXml);
        EXPECT_TRUE(got[1].isNull(1, 15));
        EXPECT_FALSE(got[1].isNull(2, 15));
        EXPECT_EQ(reader.rows(), 2 * packet.rowCount());
    }
}

TEST(CompactPacket, AStreamCutAnywhereIsNoAnswer)
{
    const std::string bytes = compactStream(everyTypePacket());
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        wire::CompactPacketReader reader([](DataPacket &&) { return true; });
        reader.feed(bytes.data(), cut);
        EXPECT_THROW(reader.finish(), wire::StreamCut) << "cut at " << cut;
    }
}

// A server that stops ends the stream with the cut frame: the rows before it
// are handed over, and the end is a cut, never a success nor a failure of
// the statement.
TEST(CompactPacket, TheCutFrameEndsTheStreamAsCut)
{
    const DataPacket packet = everyTypePacket();
    std::string bytes;
    wire::compact::appendHeader(bytes, packet.fieldDefs(), packet.params());
    wire::compact::appendRows(bytes, packet);
    wire::compact::appendCut(bytes, packet.rowCount(),
                             QStringLiteral("El servidor se está deteniendo"));
    int packets = 0;
    wire::CompactPacketReader reader([&](DataPacket &&) { return ++packets > 0; });
    try {
        reader.feed(bytes.data(), bytes.size());
        ADD_FAILURE() << "the cut frame read as a success";
    } catch (const wire::StreamCut &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("El servidor se está deteniendo")))
            << error.message().toStdString();
    }
    EXPECT_EQ(packets, 1);
    EXPECT_EQ(reader.rows(), packet.rowCount());
    EXPECT_TRUE(reader.cut());

    // A cut frame that counts other rows than came is malformed, not a cut.
    std::string miscounted;
    wire::compact::appendHeader(miscounted, packet.fieldDefs(), packet.params());
    wire::compact::appendCut(miscounted, 5, QStringLiteral("x"));
    wire::CompactPacketReader strict([](DataPacket &&) { return true; });
    try {
        strict.feed(miscounted.data(), miscounted.size());
        ADD_FAILURE() << "a miscounted cut frame was taken";
    } catch (const wire::StreamCut &) {
        ADD_FAILURE() << "a miscounted cut frame read as a cut";
    } catch (const rtl::DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("mal formado")));
    }
}

TEST(CompactPacket, AFailureAtTheEndIsRaisedWithItsClass)
{
    const DataPacket packet = everyTypePacket();
    const auto read = [](const std::string &bytes) {
        int packets = 0;
        wire::CompactPacketReader reader([&](DataPacket &&) { return ++packets > 0; });
        try {
            reader.feed(bytes.data(), bytes.size());
        } catch (...) {
            EXPECT_EQ(packets, 1); // the rows before the failure were handed over
            throw;
        }
    };
    for (const QString &className :
         {QStringLiteral("EConvertError"), QStringLiteral("EDatabaseError"),
          QStringLiteral("Exception")}) {
        std::string bytes;
        wire::compact::appendHeader(bytes, packet.fieldDefs(), packet.params());
        wire::compact::appendRows(bytes, packet);
        wire::compact::appendFailure(bytes, className, QStringLiteral("canceling statement ñ"));
        try {
            read(bytes);
            ADD_FAILURE() << "no error for " << className.toStdString();
        } catch (const wire::StreamCut &) {
            ADD_FAILURE() << "a failure read as a cut for " << className.toStdString();
        } catch (const rtl::Exception &error) {
            EXPECT_EQ(error.message(), QStringLiteral("canceling statement ñ"));
            EXPECT_EQ(error.className() == QLatin1String("EConvertError"),
                      className == QLatin1String("EConvertError"));
        }
    }
}

// A frame as the compact form writes it, and a varint, to build streams no
// server writes.
std::string compactFrame(char kind, const std::string &payload)
{
    std::string frame(1, kind);
    for (int i = 0; i < 4; ++i)
        frame += char(quint8(payload.size() >> (8 * i)));
    return frame + payload;
}

std::string varint(quint64 value)
{
    std::string out;
    do {
        out += char(quint8(value & 0x7f) | (value > 0x7f ? 0x80 : 0));
        value >>= 7;
    } while (value);
    return out;
}

TEST(CompactPacket, MalformedStreamsAreRefused)
{
    const DataPacket packet = everyTypePacket();
    std::string header;
    wire::compact::appendHeader(header, packet.fieldDefs(), packet.params());
    std::string rows;
    wire::compact::appendRows(rows, packet);
    std::string wrongCount = header + rows;
    wire::compact::appendSuccess(wrongCount, packet.rowCount() + 1);
    std::string shortRows = header + rows;
    shortRows[header.size() + 1] = char(quint8(shortRows[header.size() + 1]) - 1); // length - 1
    const std::string cases[] = {
        rows,                                         // rows before the columns
        header + header,                              // the columns twice
        header + std::string("X\0\0\0\0", 5),         // an unknown frame
        header + std::string("R\xff\xff\xff\xff", 5), // a frame larger than any packet
        wrongCount,                                   // an end that counts other rows
        shortRows,                                    // a packet whose values pass its frame
        // More columns than any statement has, the names still to come.
        compactFrame('H', std::string(1, '\x01') + varint(100000) + std::string(200000, '\0')),
        // More cells in one frame than a server's packet holds, all null.
        [&] {
            const int columns = int(packet.fieldDefs().size());
            const quint64 many = (quint64(8) << 20) / quint64(columns) + 1;
            const std::size_t bitmap = std::size_t(columns + 7) / 8;
            return header + compactFrame('R', varint(many) + std::string(many * bitmap, '\xff'));
        }(),
    };
    for (const std::string &bytes : cases) {
        wire::CompactPacketReader reader([](DataPacket &&) { return true; });
        EXPECT_THROW(
            {
                reader.feed(bytes.data(), bytes.size());
                reader.finish();
            },
            rtl::DatabaseError)
            << &bytes - cases;
    }
}

TEST(CompactPacket, AReaderThatStopsTakesNoMore)
{
    const std::string bytes = compactStream(everyTypePacket());
    int packets = 0;
    wire::CompactPacketReader reader([&](DataPacket &&) { return ++packets < 1; });
    EXPECT_FALSE(reader.feed(bytes.data(), bytes.size()));
    EXPECT_EQ(packets, 1);
    EXPECT_FALSE(reader.feed(bytes.data(), bytes.size()));
    EXPECT_EQ(packets, 1);
}

} // namespace
