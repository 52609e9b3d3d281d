#pragma once
// Compact storage of records: one 8-byte slot per column and record in one
// contiguous array, a null bit per column, and the bytes of texts and blobs in
// a shared arena of large chunks. No heap object is created per cell or per
// record; texts are kept as UTF-8.

#include "db/DbExport.h"
#include "db/FieldDef.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace rtl
{
class Variant;
}

namespace db
{

using RecordId = qint32;
inline constexpr RecordId InvalidRecord = -1;

class LURIEN_DB_EXPORT RecordStore
{
public:
    explicit RecordStore(const QList<FieldType> &columnTypes = {});
    explicit RecordStore(const FieldDefs &defs);
    RecordStore(RecordStore &&) noexcept;
    RecordStore &operator=(RecordStore &&) noexcept;
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;
    ~RecordStore();

    // Sets the columns; drops every record.
    void setColumnTypes(const QList<FieldType> &columnTypes);
    // Adds columns after the existing ones (null in every record).
    void addColumns(const QList<FieldType> &columnTypes);
    const QList<FieldType> &columnTypes() const { return m_types; }
    int columnCount() const { return int(m_types.size()); }

    // A new record with every column null (reuses a released one when it can).
    RecordId newRecord();
    void releaseRecord(RecordId record);
    // Copies every column of `from` over `to`.
    void copyRecord(RecordId from, RecordId to);
    // Copies a record of another store whose first columns have the same
    // storage as this store's (the other may have more columns, or fewer:
    // columns it lacks become null).
    void copyRecordFrom(const RecordStore &other, RecordId from, RecordId to);
    void reserve(int records);
    void clear();
    // Records handed out and not released.
    int liveRecordCount() const;

    bool isNull(RecordId record, int column) const;
    void setNull(RecordId record, int column);

    // Integer and Currency columns (currency: the value times 10000).
    qint64 integer(RecordId record, int column) const;
    void setInteger(RecordId record, int column, qint64 value);
    // Float and date-time columns.
    double real(RecordId record, int column) const;
    void setReal(RecordId record, int column, double value);
    // Text columns hold UTF-8; Bytes columns raw bytes.
    QByteArrayView bytes(RecordId record, int column) const;
    void setBytes(RecordId record, int column, QByteArrayView value);
    QString text(RecordId record, int column) const;
    void setText(RecordId record, int column, QStringView value);

    // The value as a variant of the column's type; Null when null.
    rtl::Variant value(RecordId record, int column) const;
    // Converts the variant to the column's type (rtl::VariantError or
    // rtl::ConversionError when it cannot); null and empty variants set null.
    void setValue(RecordId record, int column, const rtl::Variant &value);

    // Same null state and same stored value.
    bool sameValue(RecordId a, int column, RecordId b) const;
    bool sameValueAs(RecordId a, int column, const RecordStore &other, RecordId b) const;

    // Bytes held by slots, null bits and text arena (for the benchmark).
    qint64 memoryUsage() const;

private:
    struct Arena;
    quint64 &slot(RecordId record, int column)
    {
        return m_slots[size_t(record) * m_stride + column];
    }
    quint64 slot(RecordId record, int column) const
    {
        return m_slots[size_t(record) * m_stride + column];
    }
    void setNullBit(RecordId record, int column, bool null);
    void releaseBytes(RecordId record, int column);
    void checkColumn(int column, StorageClass expected) const;
    void compactIfWasteful();

    QList<FieldType> m_types;
    std::vector<StorageClass> m_classes;
    size_t m_stride = 0;      // slots per record
    size_t m_nullStride = 0;  // bytes of null bits per record
    size_t m_recordCount = 0; // records handed out, released ones included
    std::vector<quint64> m_slots;
    std::vector<quint8> m_nulls;
    std::vector<RecordId> m_free;
    std::unique_ptr<Arena> m_arena;
};

// The value converted to the variant type of a field type (Empty and Null
// stay); rtl::VariantError or rtl::ConversionError when it cannot.
rtl::Variant convertValue(const rtl::Variant &value, FieldType type);

} // namespace db
