/*
 * Holds a table of rows in transit, each row pairing a state with a record in the packet's own
 * store, and saves or loads it as XML text. Rows are addressed by index, and cell access goes
 * through the row's record id.
 */
#include "db/DataPacket.h"

#include "rtl/Exception.h"
#include "rtl/SystemErrorText.h"

#include <QFile>

#include <algorithm>

namespace db
{

DataPacket::DataPacket(const FieldDefs &fieldDefs)
{
    setFieldDefs(fieldDefs);
}

// Copies row by row, since the store cannot be copied. Records get new ids, so an id taken from
// the source must not be used with the copy.
DataPacket::DataPacket(const DataPacket &other)
    : m_fieldDefs(other.m_fieldDefs), m_params(other.m_params), m_store(other.m_fieldDefs)
{
    m_store.reserve(other.rowCount());
    m_rows.reserve(other.m_rows.size());
    for (const Row &row : other.m_rows) {
        const RecordId record = m_store.newRecord();
        m_store.copyRecordFrom(other.m_store, row.record, record);
        m_rows.push_back({record, row.state});
    }
}

DataPacket &DataPacket::operator=(const DataPacket &other)
{
    if (this != &other) {
        // The copy is completed before anything is replaced, so a failure while copying leaves
        // this packet unchanged.
        DataPacket copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Also drops the rows, whose record ids belonged to the replaced store.
void DataPacket::setFieldDefs(const FieldDefs &fieldDefs)
{
    m_fieldDefs = fieldDefs;
    m_store = RecordStore(fieldDefs);
    m_rows.clear();
}

// One row in any state other than Unmodified is enough; an empty packet is not a delta.
bool DataPacket::isDelta() const
{
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const Row &row) { return row.state != RowState::Unmodified; });
}

int DataPacket::appendRow(RowState state)
{
    m_rows.push_back({m_store.newRecord(), state});
    return int(m_rows.size()) - 1;
}

// The record must already be in this packet's store; only the row entry is added.
void DataPacket::appendRecord(RecordId record, RowState state)
{
    m_rows.push_back({record, state});
}

bool DataPacket::isNull(int row, int column) const
{
    return m_store.isNull(recordOf(row), column);
}

rtl::Variant DataPacket::value(int row, int column) const
{
    return m_store.value(recordOf(row), column);
}

void DataPacket::setValue(int row, int column, const rtl::Variant &value)
{
    m_store.setValue(recordOf(row), column, value);
}

int DataPacket::columnOf(const QString &name) const
{
    return indexOfFieldDef(m_fieldDefs, name);
}

void DataPacket::clearRows()
{
    m_store.clear();
    m_rows.clear();
}

void DataPacket::saveToFile(const QString &path) const
{
    QFile file(path);
    // Opening truncates, so the old content is gone even if writing then fails. The flush brings
    // out errors from buffered data.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(toXml().toUtf8()) < 0 || !file.flush())
        throw rtl::InOutError(QStringLiteral("No se puede escribir el archivo %1: %2")
                                  .arg(path, rtl::fileErrorText(file)),
                              int(file.error()));
}

DataPacket DataPacket::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::InOutError(QStringLiteral("No se puede abrir el archivo %1: %2")
                                  .arg(path, rtl::fileErrorText(file)),
                              int(file.error()));
    return fromXml(QString::fromUtf8(file.readAll()));
}

} // namespace db
