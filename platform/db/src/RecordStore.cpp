/*
 * Keeps records in memory as a flat grid of 64-bit slots, with one bit per column marking nulls.
 * Numbers, dates and currency sit in the slot itself; texts and blobs live in an arena of chunks
 * and the slot holds a reference to them. Overwriting or releasing a value only counts its bytes
 * as wasted, and once enough has piled up compactIfWasteful copies the live values to a new arena.
 * Released record ids go on a free list that newRecord draws from first. Variants pass through
 * value and setValue, which build on the typed getters and setters.
 */
#include "db/RecordStore.h"

#include "rtl/Exception.h"
#include "rtl/Variant.h"

#include <algorithm>
#include <cstring>

namespace db
{

namespace
{

// A text or blob slot: chunk index in the high 32 bits, byte position in the
// low 32. The entry at that place is a variable-length size, then the bytes.
constexpr quint64 EmptyBytes = ~quint64(0);
constexpr size_t ChunkSize = size_t(1) << 20;
constexpr size_t LargeValue = ChunkSize / 4; // gets a chunk of its own
constexpr qint64 CompactThreshold = qint64(16) << 20;

// Counts the bytes writeSizePrefix will write, seven bits of the size to a byte: 127 takes one,
// 128 takes two. The two must agree, since add reserves room by this count.
size_t sizePrefixLength(size_t size)
{
    size_t length = 1;
    while (size >= 0x80) {
        size >>= 7;
        ++length;
    }
    return length;
}

// Writes the low seven bits first and sets the top bit on each byte but the last. 300 becomes 0xAC
// 0x02: its low seven bits are 0x2C, with the top bit 0xAC, and 300 >> 7 is 2.
char *writeSizePrefix(char *out, size_t size)
{
    while (size >= 0x80) {
        *out++ = char(quint8(size) | 0x80);
        size >>= 7;
    }
    *out++ = char(size);
    return out;
}

// Rebuilds the size and returns the place of the first value byte: 0xAC 0x02 gives 44 + (2 << 7) =
// 300. There is no end bound, so `in` must point at a prefix made by writeSizePrefix.
const char *readSizePrefix(const char *in, size_t &size)
{
    size = 0;
    int shift = 0;
    for (;;) {
        const quint8 byte = quint8(*in++);
        size |= size_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return in;
        shift += 7;
    }
}

// Gives the variant type convertValue aims at for a column; types without a number or date form
// end at String.
rtl::VarType varTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::ShortInt:
        return rtl::VarType::ShortInt;
    case FieldType::Byte:
        return rtl::VarType::Byte;
    case FieldType::SmallInt:
        return rtl::VarType::SmallInt;
    case FieldType::Word:
        return rtl::VarType::Word;
    case FieldType::Integer:
    case FieldType::AutoInc:
        return rtl::VarType::Integer;
    case FieldType::LongWord:
        return rtl::VarType::LongWord;
    case FieldType::LargeInt:
        return rtl::VarType::Int64;
    case FieldType::Single:
        return rtl::VarType::Single;
    case FieldType::Float:
        return rtl::VarType::Double;
    case FieldType::Currency:
        return rtl::VarType::Currency;
    case FieldType::Boolean:
        return rtl::VarType::Boolean;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return rtl::VarType::Date;
    case FieldType::Unknown:
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
    case FieldType::Blob:
    case FieldType::Graphic:
        break;
    }
    return rtl::VarType::String;
}

rtl::Variant bytesToVariant(QByteArrayView bytes)
{
    rtl::Variant array = rtl::Variant::array(0, int(bytes.size()) - 1);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        array[int(i)] = rtl::Variant(quint8(bytes[i]));
    return array;
}

// Walks the array from its own low bound to its high bound, both inclusive, as it need not start
// at 0. A value that is no array gives its text, one Latin-1 byte per character.
QByteArray variantToBytes(const rtl::Variant &value)
{
    if (!value.isArray())
        return value.toString().toLatin1();
    QByteArray bytes;
    bytes.reserve(value.arrayCount());
    for (int i = value.arrayLow(); i <= value.arrayHigh(); ++i)
        bytes.append(char(quint8(value.at(i).toInt())));
    return bytes;
}

} // namespace

// Brings a value to the form a column of this type holds. Null and empty variants come back
// unchanged, and so does a value that already has the target type.
rtl::Variant convertValue(const rtl::Variant &value, FieldType type)
{
    if (value.isNull() || value.isEmpty())
        return value;
    switch (storageClass(type)) {
    case StorageClass::Bytes:
        return value.isArray() ? value : bytesToVariant(variantToBytes(value));
    case StorageClass::Text:
        return value.type() == rtl::VarType::String ? value : rtl::Variant(value.toString());
    case StorageClass::Float:
        // A Date keeps only the day and a Time only the part within the day; DateTime and the
        // plain float types go on to the type conversion below.
        if (type == FieldType::Date)
            return rtl::Variant(value.toDateTime().datePart());
        if (type == FieldType::Time)
            return rtl::Variant(value.toDateTime().timePart());
        break;
    case StorageClass::Integer:
    case StorageClass::Currency:
        break;
    }
    const rtl::VarType target = varTypeOf(type);
    return value.type() == target ? value : value.asType(target);
}

// Append-only storage for texts and blobs. Chunks are never resized, so a pointer into one stays
// valid while the arena lives, even when more values are added.
struct RecordStore::Arena {
    std::vector<std::unique_ptr<char[]>> chunks;
    std::vector<size_t> chunkSizes;
    size_t used = 0; // bytes used in the last shared chunk
    // Index of the chunk being filled, -1 before the first. It need not be the last chunk, because
    // a large value may append its own after it.
    int sharedChunk = -1;
    qint64 allocated = 0;
    qint64 wasted = 0; // bytes of values since overwritten or released

    quint64 add(QByteArrayView bytes)
    {
        const size_t size = size_t(bytes.size());
        const size_t entry = sizePrefixLength(size) + size;
        char *out;
        quint64 ref;
        // A large value gets a chunk of exactly its size, at position 0, and the shared chunk goes
        // on filling afterwards. As smaller entries stay below 256 KiB, less than that is left
        // unused when a shared chunk is given up.
        if (entry >= LargeValue) {
            chunks.emplace_back(new char[entry]);
            chunkSizes.push_back(entry);
            allocated += qint64(entry);
            ref = quint64(chunks.size() - 1) << 32;
            out = chunks.back().get();
        } else {
            if (sharedChunk < 0 || used + entry > ChunkSize) {
                chunks.emplace_back(new char[ChunkSize]);
                chunkSizes.push_back(ChunkSize);
                allocated += qint64(ChunkSize);
                sharedChunk = int(chunks.size() - 1);
                used = 0;
            }
            // Chunk 2 at position 16 gives 0x0000000200000010.
            ref = (quint64(sharedChunk) << 32) | used;
            out = chunks[size_t(sharedChunk)].get() + used;
            used += entry;
        }
        out = writeSizePrefix(out, size);
        if (size)
            std::memcpy(out, bytes.data(), size);
        return ref;
    }

    QByteArrayView get(quint64 ref) const
    {
        const char *in = chunks[size_t(ref >> 32)].get() + (ref & 0xffffffffu);
        size_t size;
        in = readSizePrefix(in, size);
        return QByteArrayView(in, qsizetype(size));
    }

    // Frees nothing: it adds the entry's full length, prefix included, to the waste, so a 300-byte
    // value adds 302. A second release of the same reference would count twice; releaseBytes
    // prevents that by marking the slot empty.
    void release(quint64 ref)
    {
        const qsizetype size = get(ref).size();
        wasted += qint64(sizePrefixLength(size_t(size)) + size_t(size));
    }
};

RecordStore::RecordStore(const QList<FieldType> &columnTypes) : m_arena(std::make_unique<Arena>())
{
    setColumnTypes(columnTypes);
}

RecordStore::RecordStore(const FieldDefs &defs) : m_arena(std::make_unique<Arena>())
{
    QList<FieldType> types;
    types.reserve(defs.size());
    for (const FieldDef &def : defs)
        types.append(def.type);
    setColumnTypes(types);
}

// Defaulted here because destroying the unique_ptr needs the complete Arena type. A moved-from
// store has no arena until clear or setColumnTypes gives it a new one.
RecordStore::RecordStore(RecordStore &&) noexcept = default;
RecordStore &RecordStore::operator=(RecordStore &&) noexcept = default;
RecordStore::~RecordStore() = default;

// Discards all records, since the strides change. Null bits are rounded up to whole bytes: 9
// columns need (9 + 7) / 8 = 2 bytes per record.
void RecordStore::setColumnTypes(const QList<FieldType> &columnTypes)
{
    m_types = columnTypes;
    m_classes.clear();
    for (FieldType type : columnTypes)
        m_classes.push_back(storageClass(type));
    m_stride = size_t(columnTypes.size());
    m_nullStride = (m_stride + 7) / 8;
    clear();
}

// Copies each record's slots and null bytes to the wider strides. The arena isn't touched, so
// record ids and references to texts and blobs stay valid.
void RecordStore::addColumns(const QList<FieldType> &columnTypes)
{
    if (columnTypes.isEmpty())
        return;
    const size_t records = m_recordCount;
    const size_t oldStride = m_stride;
    const size_t oldNullStride = m_nullStride;
    m_types.append(columnTypes);
    for (FieldType type : columnTypes)
        m_classes.push_back(storageClass(type));
    m_stride = size_t(m_types.size());
    m_nullStride = (m_stride + 7) / 8;

    std::vector<quint64> newSlots(records * m_stride, 0);
    std::vector<quint8> newNulls(records * m_nullStride, 0);
    for (size_t r = 0; r < records; ++r) {
        std::copy_n(m_slots.begin() + ptrdiff_t(r * oldStride), oldStride,
                    newSlots.begin() + ptrdiff_t(r * m_stride));
        std::copy_n(m_nulls.begin() + ptrdiff_t(r * oldNullStride), oldNullStride,
                    newNulls.begin() + ptrdiff_t(r * m_nullStride));
    }
    m_slots.swap(newSlots);
    m_nulls.swap(newNulls);
    // Added columns can share a null byte with old ones, so their bits are set one at a time after
    // the copy. Going from 6 to 10 columns, bits 6 and 7 fall in the copied first byte.
    for (size_t r = 0; r < records; ++r) {
        for (size_t c = oldStride; c < m_stride; ++c)
            setNullBit(RecordId(r), int(c), true);
    }
}

// Hands out the most recently released id if there is one, else appends a record. Either way all
// its columns start null with their slots at 0.
RecordId RecordStore::newRecord()
{
    RecordId record;
    if (!m_free.empty()) {
        record = m_free.back();
        m_free.pop_back();
    } else {
        record = RecordId(m_recordCount++);
        m_slots.resize(m_recordCount * m_stride, 0);
        m_nulls.resize(m_recordCount * m_nullStride, 0);
    }
    std::fill_n(m_slots.begin() + ptrdiff_t(size_t(record) * m_stride), m_stride, 0);
    std::fill_n(m_nulls.begin() + ptrdiff_t(size_t(record) * m_nullStride), m_nullStride, 0xff);
    return record;
}

// The bytes are released while the null bits still tell which columns hold a value; only then are
// all bits set. newRecord may hand the id out again, so release it once and don't use it
// afterwards.
void RecordStore::releaseRecord(RecordId record)
{
    for (int c = 0; c < columnCount(); ++c)
        releaseBytes(record, c);
    std::fill_n(m_nulls.begin() + ptrdiff_t(size_t(record) * m_nullStride), m_nullStride, 0xff);
    m_free.push_back(record);
    compactIfWasteful();
}

void RecordStore::copyRecord(RecordId from, RecordId to)
{
    if (from == to)
        return;
    copyRecordFrom(*this, from, to);
}

// Matches columns by position; those beyond the other store's count become null.
void RecordStore::copyRecordFrom(const RecordStore &other, RecordId from, RecordId to)
{
    const int shared = std::min(columnCount(), other.columnCount());
    for (int c = 0; c < columnCount(); ++c) {
        if (c >= shared || other.isNull(from, c)) {
            setNull(to, c);
            continue;
        }
        // Different storage classes mean different slot contents, so the value goes through a
        // variant and is converted. With equal classes the slot or the bytes are copied as they
        // are.
        if (other.m_classes[size_t(c)] != m_classes[size_t(c)]) {
            setValue(to, c, other.value(from, c));
            continue;
        }
        switch (m_classes[size_t(c)]) {
        case StorageClass::Integer:
        case StorageClass::Currency:
        case StorageClass::Float:
            setNullBit(to, c, false);
            slot(to, c) = other.slot(from, c);
            break;
        case StorageClass::Text:
        case StorageClass::Bytes:
            // A reference means something only in its own arena, so the bytes themselves are
            // copied. When `other` is this same store this still works, because setBytes copies
            // the view before it may compact.
            setBytes(to, c, other.bytes(from, c));
            break;
        }
    }
}

void RecordStore::reserve(int records)
{
    m_slots.reserve(size_t(records) * m_stride);
    m_nulls.reserve(size_t(records) * m_nullStride);
}

// Keeps the columns but ends every record id and byte view handed out, as the arena is replaced
// too.
void RecordStore::clear()
{
    m_slots.clear();
    m_nulls.clear();
    m_free.clear();
    m_recordCount = 0;
    m_arena = std::make_unique<Arena>();
}

// Live ids can have gaps: with 10 records made and 3 of them on the free list this gives 7, yet
// ids still run up to 9.
int RecordStore::liveRecordCount() const
{
    return int(m_recordCount - m_free.size());
}

// A set bit means null. Column 10 is bit 2 of the record's second null byte.
bool RecordStore::isNull(RecordId record, int column) const
{
    return m_nulls[size_t(record) * m_nullStride + size_t(column) / 8] & (1u << (column % 8));
}

void RecordStore::setNullBit(RecordId record, int column, bool null)
{
    quint8 &bits = m_nulls[size_t(record) * m_nullStride + size_t(column) / 8];
    const quint8 mask = quint8(1u << (column % 8));
    bits = null ? quint8(bits | mask) : quint8(bits & ~mask);
}

void RecordStore::releaseBytes(RecordId record, int column)
{
    const StorageClass cls = m_classes[size_t(column)];
    if (cls != StorageClass::Text && cls != StorageClass::Bytes)
        return;
    // This test has to come before the slot is used: a null slot may hold 0, which is also a valid
    // reference to chunk 0, position 0.
    if (isNull(record, column))
        return;
    const quint64 ref = slot(record, column);
    if (ref != EmptyBytes)
        m_arena->release(ref);
    slot(record, column) = EmptyBytes;
}

// Releases first, because releaseBytes passes over columns already marked null. Nothing is
// compacted here; the waste waits for the next setBytes or releaseRecord.
void RecordStore::setNull(RecordId record, int column)
{
    releaseBytes(record, column);
    slot(record, column) = 0;
    setNullBit(record, column, true);
}

// Lets Text and Bytes stand for each other, and Integer and Currency, because each pair stores its
// slots alike. So setText can go through setBytes, and setValue can store currency with
// setInteger. The setters call it before changing anything, so a throw leaves the column as it
// was.
void RecordStore::checkColumn(int column, StorageClass expected) const
{
    const StorageClass actual = m_classes[size_t(column)];
    const bool bytesLike = (actual == StorageClass::Text || actual == StorageClass::Bytes) &&
                           (expected == StorageClass::Text || expected == StorageClass::Bytes);
    const bool integerLike =
        (actual == StorageClass::Integer || actual == StorageClass::Currency) &&
        (expected == StorageClass::Integer || expected == StorageClass::Currency);
    if (actual != expected && !bytesLike && !integerLike)
        throw rtl::DatabaseError(
            QStringLiteral("La columna %1 no guarda valores de este tipo").arg(column));
}

// Returns the raw slot without a null or type check: a currency column gives its scaled number,
// and a column cleared by setNull gives 0.
qint64 RecordStore::integer(RecordId record, int column) const
{
    return qint64(slot(record, column));
}

void RecordStore::setInteger(RecordId record, int column, qint64 value)
{
    checkColumn(column, StorageClass::Integer);
    setNullBit(record, column, false);
    slot(record, column) = quint64(value);
}

double RecordStore::real(RecordId record, int column) const
{
    double value;
    const quint64 bits = slot(record, column);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void RecordStore::setReal(RecordId record, int column, double value)
{
    checkColumn(column, StorageClass::Float);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    setNullBit(record, column, false);
    slot(record, column) = bits;
}

// Null and empty both give an empty view; isNull tells them apart. Compacting or clearing ends the
// view, and setBytes, setText and releaseRecord can compact, so copy the bytes before writing to
// the store.
QByteArrayView RecordStore::bytes(RecordId record, int column) const
{
    if (isNull(record, column))
        return {};
    const quint64 ref = slot(record, column);
    return ref == EmptyBytes ? QByteArrayView() : m_arena->get(ref);
}

// The new bytes are added before any compaction, as `value` may point into this store's own arena;
// releasing the old value leaves its bytes in place. An empty value gets the EmptyBytes mark and
// so stays distinct from null.
void RecordStore::setBytes(RecordId record, int column, QByteArrayView value)
{
    checkColumn(column, StorageClass::Bytes);
    releaseBytes(record, column);
    setNullBit(record, column, false);
    slot(record, column) = value.isEmpty() ? EmptyBytes : m_arena->add(value);
    compactIfWasteful();
}

QString RecordStore::text(RecordId record, int column) const
{
    return QString::fromUtf8(bytes(record, column));
}

void RecordStore::setText(RecordId record, int column, QStringView value)
{
    setBytes(record, column, value.toUtf8());
}

// Narrows the 64-bit slot back to the column's own type, so the variant carries that type and not
// just Int64 or Double.
rtl::Variant RecordStore::value(RecordId record, int column) const
{
    if (isNull(record, column))
        return rtl::Variant::null();
    const FieldType type = m_types[column];
    switch (type) {
    case FieldType::ShortInt:
        return rtl::Variant(qint8(integer(record, column)));
    case FieldType::Byte:
        return rtl::Variant(quint8(integer(record, column)));
    case FieldType::SmallInt:
        return rtl::Variant(qint16(integer(record, column)));
    case FieldType::Word:
        return rtl::Variant(quint16(integer(record, column)));
    case FieldType::Integer:
    case FieldType::AutoInc:
        return rtl::Variant(int(integer(record, column)));
    case FieldType::LongWord:
        return rtl::Variant(unsigned(integer(record, column)));
    case FieldType::LargeInt:
        return rtl::Variant(integer(record, column));
    case FieldType::Boolean:
        return rtl::Variant(integer(record, column) != 0);
    case FieldType::Single:
        return rtl::Variant(float(real(record, column)));
    case FieldType::Float:
        return rtl::Variant(real(record, column));
    case FieldType::Currency:
        return rtl::Variant(rtl::Currency{integer(record, column)});
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return rtl::Variant(rtl::DateTime(real(record, column)));
    case FieldType::Blob:
    case FieldType::Graphic:
        return bytesToVariant(bytes(record, column));
    default: // the text types
        break;
    }
    return rtl::Variant(text(record, column));
}

// Numbers and dates pass through convertValue first, so a Date or Time column drops the part it
// doesn't keep. Currency is stored as its scaled integer, a Boolean as 0 or 1.
void RecordStore::setValue(RecordId record, int column, const rtl::Variant &value)
{
    if (value.isNull() || value.isEmpty()) {
        setNull(record, column);
        return;
    }
    const FieldType type = m_types[column];
    switch (m_classes[size_t(column)]) {
    case StorageClass::Integer:
        if (type == FieldType::Boolean)
            setInteger(record, column, value.toBool() ? 1 : 0);
        else
            setInteger(record, column, convertValue(value, type).toInt64());
        break;
    case StorageClass::Currency:
        setInteger(record, column, value.toCurrency().scaled);
        break;
    case StorageClass::Float:
        setReal(record, column, convertValue(value, type).toDouble());
        break;
    case StorageClass::Text:
        setText(record, column, value.toString());
        break;
    case StorageClass::Bytes:
        setBytes(record, column, variantToBytes(value));
        break;
    }
}

bool RecordStore::sameValue(RecordId a, int column, RecordId b) const
{
    return sameValueAs(a, column, *this, b);
}

// Two nulls count as equal, a null and a value as different. Both stores must hold the column in
// the same storage class, since only this store's class picks the comparison.
bool RecordStore::sameValueAs(RecordId a, int column, const RecordStore &other, RecordId b) const
{
    const bool nullA = isNull(a, column);
    if (nullA != other.isNull(b, column))
        return false;
    if (nullA)
        return true;
    switch (m_classes[size_t(column)]) {
    case StorageClass::Text:
    case StorageClass::Bytes:
        return bytes(a, column) == other.bytes(b, column);
    case StorageClass::Integer:
    case StorageClass::Currency:
    case StorageClass::Float:
        break;
    }
    // Floats are compared by bit pattern, so 0.0 and -0.0 count as different and a NaN equals an
    // identical NaN.
    return slot(a, column) == other.slot(b, column);
}

// Counts reserved capacity rather than use, and whole arena chunks with their waste.
qint64 RecordStore::memoryUsage() const
{
    return qint64(m_slots.capacity() * sizeof(quint64) + m_nulls.capacity() +
                  m_free.capacity() * sizeof(RecordId)) +
           m_arena->allocated;
}

// Acts only when at least 16 MiB and at least half of the arena are waste. With 40 MiB allocated,
// 16 MiB of waste isn't enough (32 < 40), but 20 MiB is. Record ids stay the same.
void RecordStore::compactIfWasteful()
{
    if (m_arena->wasted < CompactThreshold || m_arena->wasted * 2 < m_arena->allocated)
        return;
    std::vector<bool> released(m_recordCount, false);
    for (RecordId record : m_free)
        released[size_t(record)] = true;
    auto fresh = std::make_unique<Arena>();
    for (size_t r = 0; r < m_recordCount; ++r) {
        if (released[r])
            continue;
        for (int c = 0; c < columnCount(); ++c) {
            const StorageClass cls = m_classes[size_t(c)];
            if ((cls != StorageClass::Text && cls != StorageClass::Bytes) || isNull(RecordId(r), c))
                continue;
            // `ref` is the slot itself, so storing the new reference redirects the record to the
            // new arena.
            quint64 &ref = slot(RecordId(r), c);
            if (ref != EmptyBytes)
                ref = fresh->add(m_arena->get(ref));
        }
    }
    // The old arena is dropped only now, after the last value has been read from it; the new one
    // starts with no waste.
    m_arena = std::move(fresh);
}

} // namespace db
