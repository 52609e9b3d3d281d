#pragma once
// A data packet: column definitions, parameters and rows with their row
// states, as a provider delivers rows to a client data set and a client data
// set sends its pending changes back (the delta). Rows are held in a record
// store; every row is complete in memory (a modified row carries all its
// values). The XML text form is the platform's DATAPACKET layout:
//
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="COD_EMPR" fieldtype="i2" required="true"/> ...
//   </FIELDS><PARAMS .../></METADATA>
//   <ROWDATA><ROW RowState="4" COD_EMPR="1" .../> ...</ROWDATA></DATAPACKET>
//
// Null values are omitted attributes. A modified row (RowState 8) follows its
// original row (RowState 1) and carries only the values that differ from it;
// the names of columns changed to null are listed, separated by ";", in its
// attribute "RowNulls".

#include "db/DbExport.h"
#include "db/FieldDef.h"
#include "db/Params.h"
#include "db/RecordStore.h"

#include "rtl/Variant.h"

#include <QString>

#include <vector>

namespace db
{

// Bits of the RowState attribute.
enum class RowState : quint8 {
    Unmodified = 0,
    Original = 1, // the original values of the modified row that follows
    Deleted = 2,
    Inserted = 4,
    Modified = 8,
};

class LURIEN_DB_EXPORT DataPacket
{
public:
    DataPacket() = default;
    explicit DataPacket(const FieldDefs &fieldDefs);
    DataPacket(DataPacket &&) noexcept = default;
    DataPacket &operator=(DataPacket &&) noexcept = default;
    DataPacket(const DataPacket &other);
    DataPacket &operator=(const DataPacket &other);

    const FieldDefs &fieldDefs() const { return m_fieldDefs; }
    // Replaces the columns; drops every row.
    void setFieldDefs(const FieldDefs &fieldDefs);
    Params &params() { return m_params; }
    const Params &params() const { return m_params; }

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    RowState rowState(int row) const { return m_rows[size_t(row)].state; }
    // True when the packet carries row states other than Unmodified.
    bool isDelta() const;
    // A new row, every value null; returns its index.
    int appendRow(RowState state = RowState::Unmodified);
    bool isNull(int row, int column) const;
    rtl::Variant value(int row, int column) const;
    void setValue(int row, int column, const rtl::Variant &value);
    // Column index by name (case-insensitive), or -1.
    int columnOf(const QString &name) const;

    // Direct access to the rows' storage (same columns as fieldDefs()).
    RecordStore &store() { return m_store; }
    const RecordStore &store() const { return m_store; }
    RecordId recordOf(int row) const { return m_rows[size_t(row)].record; }
    // Adds an existing record of store() as a row.
    void appendRecord(RecordId record, RowState state);
    void clearRows();

    // The XML text; rtl::DatabaseError for a malformed text.
    QString toXml() const;
    static DataPacket fromXml(const QString &xml);
    // UTF-8 files; rtl::InOutError when the file cannot be read or written.
    void saveToFile(const QString &path) const;
    static DataPacket loadFromFile(const QString &path);

private:
    struct Row {
        RecordId record;
        RowState state;
    };

    FieldDefs m_fieldDefs;
    Params m_params;
    RecordStore m_store;
    std::vector<Row> m_rows;
};

} // namespace db
