/*
 * Writes and reads a stream of compact data packets: a header frame with the columns and
 * parameters, then row frames, then one end frame that tells success, failure or a cut. The
 * functions in compact append frames to the caller's string. CompactPacketReader takes bytes in
 * pieces of any size, puts whole frames together and hands each packet to its Take callback.
 * Writer and readFrame() must keep the same items in the same order, since nothing in the stream
 * names them. When the data runs out, finish() checks that the end frame came.
 */
#include "wire/CompactPacket.h"

#include "wire/WireError.h"

#include "rtl/Exception.h"

#include <cstring>

using db::AutoGenerateValue;
using db::DataPacket;
using db::FieldDef;
using db::FieldDefs;
using db::FieldType;
using db::Param;
using db::ParamDirection;
using db::Params;
using db::ProviderFlags;
using db::RecordId;
using db::RecordStore;
using db::RowState;
using db::StorageClass;

namespace wire
{

namespace
{

// A frame: its kind, the payload's length (32 bits, little-endian), the payload.
enum FrameKind : char { HeaderFrame = 'H', RowsFrame = 'R', EndFrame = 'E' };
// The end frame's first byte: 0 success, 1 failure, 2 cut by the server.
constexpr quint8 cutEnd = 2;
// One byte of kind and four of length.
constexpr std::size_t frameHeadSize = 5;
// Larger frames, more columns, or more cells in one frame are no packet a
// server writes (it writes packets of about 1 MiB): refused before anything
// is held for them, so a hostile server cannot make the reader hold more
// than a few hundred MiB.
constexpr std::size_t maxFrameSize = std::size_t(32) << 20;
constexpr quint64 maxColumns = 4096;
// 8,388,608 cells: with 100 columns, at most 83,886 rows in a frame.
constexpr quint64 maxCellsPerFrame = quint64(8) << 20;
constexpr quint8 formatVersion = 1;

// These bits are part of the stream's format; changing one breaks peers that use the old value.
enum FieldFlag : quint8 { FixedFlag = 1, RequiredFlag = 2, ReadOnlyFlag = 4 };

// --- writing

void putByte(std::string &out, quint8 value)
{
    out.push_back(char(value));
}

// Seven bits a byte, lowest first, the high bit saying that more follow: 300 becomes AC 02.
void putVarint(std::string &out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(char(quint8(value) | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

// Lowest byte first, whatever the machine's own byte order.
void putFixed64(std::string &out, quint64 value)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(quint8(value >> (8 * i)));
    out.append(bytes, 8);
}

void putBytes(std::string &out, QByteArrayView bytes)
{
    putVarint(out, quint64(bytes.size()));
    out.append(bytes.data(), size_t(bytes.size()));
}

void putText(std::string &out, const QString &text)
{
    putBytes(out, text.toUtf8());
}

// Starts a frame; finishFrame() writes the payload's length once known.
std::size_t beginFrame(std::string &out, FrameKind kind)
{
    out.push_back(kind);
    // Room for the length. The payload's start is returned as an index, because the string may
    // move its memory as it grows.
    out.append(4, '\0');
    return out.size();
}

void finishFrame(std::string &out, std::size_t payloadStart)
{
    // Counts everything appended since beginFrame(), so nothing foreign may be added between the
    // two calls. A payload of 300 bytes gives 2C 01 00 00.
    const quint32 length = quint32(out.size() - payloadStart);
    for (int i = 0; i < 4; ++i)
        out[payloadStart - 4 + size_t(i)] = char(quint8(length >> (8 * i)));
}

// One stored value of a column by its storage class (the column not null).
void putValue(std::string &out, const RecordStore &store, RecordId record, int column,
              StorageClass storage)
{
    switch (storage) {
    case StorageClass::Integer:
    case StorageClass::Currency:
        putFixed64(out, quint64(store.integer(record, column)));
        break;
    case StorageClass::Float: {
        const double value = store.real(record, column);
        quint64 bits;
        // Copies the bits as they are, so no digit is lost to text or rounding.
        std::memcpy(&bits, &value, sizeof bits);
        putFixed64(out, bits);
        break;
    }
    case StorageClass::Text:
    case StorageClass::Bytes:
        putBytes(out, store.bytes(record, column));
        break;
    }
}

// --- reading

[[noreturn]] void malformed(const char *what)
{
    throw rtl::DatabaseError(
        QStringLiteral("Paquete compacto mal formado del servidor de aplicaciones: %1")
            .arg(QString::fromUtf8(what)));
}

// Walks one payload from front to back without owning it. Each read checks the bytes left first
// and raises the malformed error instead of passing the end.
class Cursor
{
public:
    Cursor(const char *data, std::size_t size) : m_at(data), m_end(data + size) {}

    bool atEnd() const { return m_at == m_end; }
    quint8 byte()
    {
        need(1);
        return quint8(*m_at++);
    }
    quint64 varint()
    {
        quint64 value = 0;
        // Shifts 0 to 63 allow ten bytes, enough for 64 bits; a tenth byte that still announces
        // another is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 part = byte();
            value |= quint64(part & 0x7f) << shift;
            if (!(part & 0x80))
                return value;
        }
        malformed("número demasiado largo");
    }
    quint64 fixed64()
    {
        need(8);
        quint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value |= quint64(quint8(m_at[i])) << (8 * i);
        m_at += 8;
        return value;
    }
    // The view points into the payload and holds no copy, so it must be used before the reader's
    // buffer changes.
    QByteArrayView bytes()
    {
        const quint64 length = varint();
        need(length);
        const QByteArrayView view(m_at, qsizetype(length));
        m_at += length;
        return view;
    }
    QString text() { return QString::fromUtf8(bytes()); }
    const char *take(std::size_t size)
    {
        need(size);
        const char *at = m_at;
        m_at += size;
        return at;
    }

private:
    void need(quint64 size) const
    {
        // Compares with the bytes left instead of adding to the pointer, so that a huge length
        // cannot overflow it.
        if (size > quint64(m_end - m_at))
            malformed("trama incompleta");
    }

    const char *m_at;
    const char *m_end;
};

void getValue(Cursor &in, RecordStore &store, RecordId record, int column, StorageClass storage)
{
    switch (storage) {
    case StorageClass::Integer:
    case StorageClass::Currency:
        store.setInteger(record, column, qint64(in.fixed64()));
        break;
    case StorageClass::Float: {
        const quint64 bits = in.fixed64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        store.setReal(record, column, value);
        break;
    }
    case StorageClass::Text:
    case StorageClass::Bytes:
        store.setBytes(record, column, in.bytes());
        break;
    }
}

FieldType fieldTypeOf(quint8 code)
{
    // Graphic is the highest code accepted; a field type numbered after it would be refused until
    // this limit moves.
    if (code > quint8(FieldType::Graphic))
        malformed("tipo de campo desconocido");
    return FieldType(code);
}

} // namespace

namespace compact
{

void appendHeader(std::string &out, const FieldDefs &fieldDefs, const Params &params)
{
    const std::size_t start = beginFrame(out, HeaderFrame);
    putByte(out, formatVersion);
    putVarint(out, quint64(fieldDefs.size()));
    for (const FieldDef &def : fieldDefs) {
        putText(out, def.name);
        putByte(out, quint8(def.type));
        // The varint is unsigned: a negative size would go out as a ten-byte number, so it is sent
        // as 0.
        putVarint(out, quint64(std::max(0, def.size)));
        // A fixed, read-only column that is not required gives 1 + 4 = 5.
        putByte(out, quint8((def.fixed ? FixedFlag : 0) | (def.required ? RequiredFlag : 0) |
                            (def.readOnly ? ReadOnlyFlag : 0)));
        putByte(out, quint8(def.providerFlags.toInt()));
        putByte(out, quint8(def.autoGenerate));
    }
    putVarint(out, quint64(params.count()));
    for (const Param &param : params) {
        putText(out, param.name());
        putByte(out, quint8(param.dataType()));
        putByte(out, quint8(param.direction()));
        // 1 stands for null, and then no value follows.
        putByte(out, param.isNull() ? 1 : 0);
        if (!param.isNull()) {
            // The value as a column of the parameter's type holds it.
            RecordStore one({param.dataType()});
            const RecordId record = one.newRecord();
            one.setValue(record, 0, param.value());
            putValue(out, one, record, 0, storageClass(param.dataType()));
        }
    }
    finishFrame(out, start);
}

// Appends one row frame. It carries neither names nor types, so the packet's columns must match
// those of the header sent before.
void appendRows(std::string &out, const DataPacket &packet)
{
    const RecordStore &store = packet.store();
    const int columns = store.columnCount();
    std::vector<StorageClass> classes;
    for (const FieldType type : store.columnTypes())
        classes.push_back(storageClass(type));
    const std::size_t start = beginFrame(out, RowsFrame);
    putVarint(out, quint64(packet.rowCount()));
    // One null bit per column, rounded up to whole bytes: 10 columns take 2.
    const std::size_t bitmapSize = std::size_t(columns + 7) / 8;
    for (int row = 0; row < packet.rowCount(); ++row) {
        const RecordId record = packet.recordOf(row);
        // Kept as an index, since the bits are set while the row's values are being appended
        // behind them.
        const std::size_t bitmap = out.size();
        out.append(bitmapSize, '\0');
        for (int c = 0; c < columns; ++c) {
            // Column 9 sets bit 1 of the second byte. A null cell writes no value, so the reader
            // must test the bit before it reads.
            if (store.isNull(record, c))
                out[bitmap + size_t(c / 8)] |= char(1 << (c % 8));
            else
                putValue(out, store, record, c, classes[size_t(c)]);
        }
    }
    finishFrame(out, start);
}

// `rows` must be the total over all row frames of the stream; the reader refuses an end frame
// whose count differs from its own.
void appendSuccess(std::string &out, qint64 rows)
{
    const std::size_t start = beginFrame(out, EndFrame);
    putByte(out, 0);
    putVarint(out, quint64(rows));
    finishFrame(out, start);
}

// The class name goes along so that the reader can raise the matching error type through
// raiseClassError().
void appendFailure(std::string &out, const QString &className, const QString &message)
{
    const std::size_t start = beginFrame(out, EndFrame);
    putByte(out, 1);
    putText(out, className);
    putText(out, message);
    finishFrame(out, start);
}

// Sends the count of rows already written as well as the reason, so the reader can check it before
// it reports the cut.
void appendCut(std::string &out, qint64 rows, const QString &message)
{
    const std::size_t start = beginFrame(out, EndFrame);
    putByte(out, cutEnd);
    putVarint(out, quint64(rows));
    putText(out, message);
    finishFrame(out, start);
}

} // namespace compact

CompactPacketReader::CompactPacketReader(Take take) : m_take(std::move(take)) {}

// Returns true while more bytes are wanted, false once the receiver has stopped or the end frame
// was read. Malformed data, a failure or a cut sent by the server comes out as an exception.
bool CompactPacketReader::feed(const char *data, std::size_t size)
{
    if (m_stopped || m_ended)
        return false;
    // A piece may end anywhere, even inside a frame's length, so bytes wait here until their frame
    // is whole.
    m_pending.append(data, size);
    std::size_t at = 0;
    while (!m_stopped && !m_ended && m_pending.size() - at >= frameHeadSize) {
        const char *head = m_pending.data() + at;
        quint32 length = 0;
        for (int i = 0; i < 4; ++i)
            length |= quint32(quint8(head[1 + i])) << (8 * i);
        // Checked as soon as the five head bytes are in, before the buffer grows towards the
        // announced length.
        if (length > maxFrameSize)
            malformed("trama demasiado grande");
        // With a length of 100 and 60 payload bytes here, the frame waits for the other 40.
        if (m_pending.size() - at - frameHeadSize < length)
            break;
        readFrame(head[0], head + frameHeadSize, length);
        at += frameHeadSize + length;
    }
    // Erased once after the loop, not per frame: the payload pointers stay valid during
    // readFrame() and the rest is moved only once.
    m_pending.erase(0, at);
    if (m_ended && !m_pending.empty())
        malformed("bytes tras la trama final");
    return !m_stopped && !m_ended;
}

void CompactPacketReader::finish() const
{
    // Also raised when the receiver stopped early, because the end frame was not read then either.
    if (!m_ended)
        throw StreamCut(
            QStringLiteral("La respuesta del servidor de aplicaciones se cortó antes de su fin"));
}

void CompactPacketReader::readFrame(char kind, const char *payload, std::size_t size)
{
    Cursor in(payload, size);
    // Holds for the end frame too: even a failure must come after a header.
    if (!m_headerRead && kind != HeaderFrame)
        malformed("falta la definición de las columnas");
    switch (kind) {
    case HeaderFrame: {
        if (m_headerRead)
            malformed("definición de columnas repetida");
        if (in.byte() != formatVersion)
            malformed("versión desconocida");
        const quint64 fields = in.varint();
        // A column takes at least six bytes, so a count above the payload's size cannot be true
        // and is refused before the loop.
        if (fields > size || fields > maxColumns)
            malformed("demasiadas columnas");
        for (quint64 i = 0; i < fields; ++i) {
            FieldDef def;
            def.name = in.text();
            def.type = fieldTypeOf(in.byte());
            // Held to the int range, so that a huge number does not turn negative in the cast.
            def.size = int(std::min<quint64>(in.varint(), quint64(INT_MAX)));
            const quint8 flags = in.byte();
            def.fixed = flags & FixedFlag;
            def.required = flags & RequiredFlag;
            def.readOnly = flags & ReadOnlyFlag;
            def.providerFlags = ProviderFlags::fromInt(in.byte());
            const quint8 generate = in.byte();
            if (generate > quint8(AutoGenerateValue::Default))
                malformed("generación de valor desconocida");
            def.autoGenerate = AutoGenerateValue(generate);
            m_fieldDefs.append(def);
        }
        const quint64 params = in.varint();
        // The same test as for the columns: each parameter needs several bytes.
        if (params > size)
            malformed("demasiados parámetros");
        for (quint64 i = 0; i < params; ++i) {
            const QString name = in.text();
            const FieldType type = fieldTypeOf(in.byte());
            const quint8 direction = in.byte();
            if (direction > quint8(ParamDirection::Result))
                malformed("dirección de parámetro desconocida");
            Param param(name, type, ParamDirection(direction));
            if (in.byte() == 0) {
                // The reverse of appendHeader(): the value is read into a one-column store of the
                // parameter's type and taken out as a variant. A null parameter is left without a
                // value.
                RecordStore one({type});
                const RecordId record = one.newRecord();
                getValue(in, one, record, 0, storageClass(type));
                param.setValue(one.value(record, 0));
            }
            m_params.add(param);
        }
        // The columns as the XML form describes them to a client (sizes of
        // texts only, ...), so that both forms give the same packets.
        try {
            // If the round trip raises a DatabaseError, the assignment does not happen and the
            // definitions stay as they were sent.
            m_fieldDefs = DataPacket::fromXml(DataPacket(m_fieldDefs).toXml()).fieldDefs();
        } catch (const rtl::DatabaseError &) {
        }
        m_headerRead = true;
        break;
    }
    case RowsFrame: {
        const quint64 rows = in.varint();
        const int columns = int(m_fieldDefs.size());
        const std::size_t bitmapSize = std::size_t(columns + 7) / 8;
        // Each row needs at least its bitmap: with 10 columns, a frame of 1000 bytes can announce
        // 500 rows at most. Without columns the divisor is 1, which avoids a division by zero.
        if (rows > size / std::max<std::size_t>(1, bitmapSize))
            malformed("más filas que bytes");
        // Null cells cost one bit each, so a small frame could still ask for a large store. The
        // earlier limits keep this product within 64 bits, and passing this test keeps `rows`
        // within int for reserve().
        if (rows * quint64(std::max(1, columns)) > maxCellsPerFrame)
            malformed("demasiados valores en un paquete");
        DataPacket packet(m_fieldDefs);
        RecordStore &store = packet.store();
        std::vector<StorageClass> classes;
        for (const FieldDef &def : std::as_const(m_fieldDefs))
            classes.push_back(storageClass(def.type));
        store.reserve(int(rows));
        for (quint64 row = 0; row < rows; ++row) {
            // Taken before the values, whose number and places it decides; a cell whose bit is set
            // consumes no bytes.
            const char *bitmap = in.take(bitmapSize);
            const RecordId record = store.newRecord();
            for (int c = 0; c < columns; ++c)
                if (!(quint8(bitmap[c / 8]) & (1 << (c % 8))))
                    getValue(in, store, record, c, classes[size_t(c)]);
            packet.appendRecord(record, RowState::Unmodified);
        }
        // Tested before the packet is handed over, so the receiver does not get rows from a frame
        // with bytes left.
        if (!in.atEnd())
            malformed("bytes sobrantes en un paquete");
        // Counted before the callback, so the total includes the packet at which the receiver
        // stops.
        m_rows += qint64(rows);
        if (!m_take(std::move(packet)))
            m_stopped = true;
        return;
    }
    case EndFrame: {
        const quint8 outcome = in.byte();
        if (outcome == cutEnd) {
            // A wrong count is reported as malformed data and not as a cut.
            if (qint64(in.varint()) != m_rows)
                malformed("el número de filas no coincide");
            const QString message = in.text();
            // Set before the throw, so that a later feed() returns false and finish() does not
            // raise a second error.
            m_ended = true;
            m_cut = true;
            throw StreamCut(
                QStringLiteral("La respuesta del servidor de aplicaciones se cortó antes de su "
                               "fin: %1")
                    .arg(message));
        }
        // Any code other than 0 and 2 is read as a failure, with class name and message.
        if (outcome != 0) {
            const QString className = in.text();
            const QString message = in.text();
            m_ended = true;
            wire::raiseClassError(className, message);
        }
        // Finds lost or doubled row frames: frames of 500 and 200 rows need an end frame that says
        // 700.
        if (qint64(in.varint()) != m_rows)
            malformed("el número de filas no coincide");
        m_ended = true;
        break;
    }
    default:
        malformed("trama desconocida");
    }
    // Reached by the header and the success frame; the other outcomes have returned or thrown
    // above.
    if (!in.atEnd())
        malformed("bytes sobrantes en una trama");
}

} // namespace wire
