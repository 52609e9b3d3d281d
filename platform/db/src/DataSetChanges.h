#pragma once
// A data set's record change as the update writer takes it: one column per
// data field, with its provider flags, old and new values.

#include "UpdateWriter.h"

#include "db/ChangeLog.h"
#include "db/RecordStore.h"

#include <QHash>
#include <QStringList>

namespace db
{
class DataSet;
class Field;
} // namespace db

namespace db::detail
{

// The data fields of a data set that are columns of its update table (others,
// such as columns joined from elsewhere, are not written), with the key that
// locates a row: the fields flagged InKey or, when none is, the table's
// primary key.
class ChangeColumns
{
public:
    ChangeColumns(const DataSet &dataSet, const TableColumns &table);

    // `current` holds the values written (inserts, updates), `original` the
    // values that locate the row (updates, deletes).
    RowChange rowChange(UpdateKind kind, RecordId current, RecordId original) const;
    // Writes the values the database generated into a record of the data set's store.
    void storeGenerated(RecordStore &store, RecordId record,
                        const QHash<int, QVariant> &generated) const;

private:
    struct Column {
        const Field *field;
        int storeColumn;
        ProviderFlags flags;
    };
    const DataSet &m_dataSet;
    QList<Column> m_columns;
};

} // namespace db::detail
