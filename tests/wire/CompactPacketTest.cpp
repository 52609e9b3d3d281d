/*
 * Writes packets in the compact byte form and reads them back, to pin down both the values that
 * arrive and the way each stream may end. The append functions add a header, rows and a closing
 * frame to one string; CompactPacketReader is fed those bytes and hands each packet to a callback,
 * whose result says whether to go on. Columns and parameters come once, in the header, and must
 * precede the rows. A success, a cut and a failure reach the caller differently, and the closing
 * count must agree with the rows that came. The later tests build damaged streams by hand from a
 * kind byte, a length and a payload.
 */
#include "PacketSamples.h"

#include "wire/CompactPacket.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using db::DataPacket;
using db::FieldType;
using dbtest::everyType;
using dbtest::expectSameRows;
using dbtest::sampleValues;
using rtl::Variant;

namespace
{

// A packet of every type: a full row, an all-null row, an empty text.
DataPacket everyTypePacket()
{
    DataPacket packet(everyType());
    const QList<Variant> values = sampleValues();
    const int full = packet.appendRow();
    // Value c goes into column c, so sampleValues() must keep the order of the columns in
    // everyType().
    for (int c = 0; c < values.size(); ++c)
        packet.setValue(full, c, values[c]);
    // Nothing is set on this row, as a new row starts with all its cells null.
    packet.appendRow();
    const int empty = packet.appendRow();
    // A default QString in a text column counts as an empty text, not as a null cell. The first
    // test tells this row from the all-null one by column 15.
    packet.setValue(empty, 15, QString());
    packet.setValue(empty, 10, rtl::Currency{1});
    packet.params()
        .createParam(FieldType::Date, QStringLiteral("PDTFEC_PROC"))
        .setAsDate(rtl::DateTime::encodeDate(2024, 3, 1));
    // This parameter is never given a value, so the header also has to carry one without any.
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
    // The closing frame counts the rows of the whole stream: two packets of 3 rows make 6.
    wire::compact::appendSuccess(bytes, 2 * packet.rowCount());
    return bytes;
}

TEST(CompactPacket, GivesWhatTheXmlTextGivesHoweverTheBytesArrive)
{
    const DataPacket packet = everyTypePacket();
    // The XML round trip is the yardstick: both forms must give the same columns, parameters and
    // rows.
    const DataPacket viaXml = DataPacket::fromXml(packet.toXml());
    const std::string bytes = compactStream(packet);
    // Pieces of 1 byte split every length and every longer value across calls, 3 and 7 split them
    // at shifting places, and the full size brings all frames in one call.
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
        // The second packet is the one checked, since it has no header just before it and must
        // still get the columns of the first frame.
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
    // The cut stops short of the full size, so no round sees the whole stream. A cut between two
    // frames counts as well: without the closing frame, complete rows are still no answer. The
    // feed stands outside the expectation, so it must take the partial bytes without throwing.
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
    // The count is at least 1 after the increment, so this callback always asks for more.
    wire::CompactPacketReader reader([&](DataPacket &&) { return ++packets > 0; });
    try {
        // The cut frame is reported by feed itself; finish is not needed to notice it.
        reader.feed(bytes.data(), bytes.size());
        ADD_FAILURE() << "the cut frame read as a success";
    } catch (const wire::StreamCut &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("El servidor se está deteniendo")))
            << error.message().toStdString();
    }
    EXPECT_EQ(packets, 1);
    // The reader stays readable after the throw and still tells how many rows came and that the
    // end was a cut.
    EXPECT_EQ(reader.rows(), packet.rowCount());
    EXPECT_TRUE(reader.cut());

    // A cut frame that counts other rows than came is malformed, not a cut.
    std::string miscounted;
    wire::compact::appendHeader(miscounted, packet.fieldDefs(), packet.params());
    // No rows frame was written, so 0 rows came while the frame claims 5.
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
    // Reads a stream that must fail. The bare throw passes on the same exception object, so the
    // caller can still tell its class.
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
            // Compares two yes-or-no answers: EConvertError must come back as itself, and the
            // other two names must not turn into it. Which class those two are raised as is left
            // open.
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
    // The length takes four bytes, lowest first: a payload of 300 bytes gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        frame += char(quint8(payload.size() >> (8 * i)));
    return frame + payload;
}

std::string varint(quint64 value)
{
    std::string out;
    // Seven bits go into each byte, lowest first, with the top bit set while more follow: 300
    // gives AC 02. The test at the end of the loop lets 0 still write one byte.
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
    // The byte after the kind is the lowest of the length, so the frame now ends one byte before
    // its last value does.
    shortRows[header.size() + 1] = char(quint8(shortRows[header.size() + 1]) - 1); // length - 1
    // The hand-made frames give their size of 5 explicitly, because a string built from the bare
    // literal would stop at the first zero byte.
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
            // The smallest number of rows whose cells exceed 8 * 1024 * 1024 = 8388608. With 16
            // columns that would be 524288 + 1 rows, or 16 cells too many.
            const quint64 many = (quint64(8) << 20) / quint64(columns) + 1;
            // One bit per column, rounded up to whole bytes: 16 columns need 2 bytes, 17 need 3.
            // Bytes of FF mark all cells null, so the frame stays small for the cells it claims.
            const std::size_t bitmap = std::size_t(columns + 7) / 8;
            return header + compactFrame('R', varint(many) + std::string(many * bitmap, '\xff'));
        }(),
    };
    for (const std::string &bytes : cases) {
        wire::CompactPacketReader reader([](DataPacket &&) { return true; });
        // A case may be refused while it is fed or only at the end; both count. The loop takes the
        // strings by reference, so the address difference gives the index of the failing case.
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
    // The first packet makes the count 1, so the callback answers false and the reader stops
    // there, although a second packet lies in the same bytes.
    wire::CompactPacketReader reader([&](DataPacket &&) { return ++packets < 1; });
    EXPECT_FALSE(reader.feed(bytes.data(), bytes.size()));
    EXPECT_EQ(packets, 1);
    // Stopping is final: a further feed, even of a whole new stream, is turned down and does not
    // reach the callback.
    EXPECT_FALSE(reader.feed(bytes.data(), bytes.size()));
    EXPECT_EQ(packets, 1);
}

} // namespace
