#pragma once
// A data set's record change as the update writer takes it: one column per
// data field, with its provider flags, old and new values.

#include "UpdateWriter.h"

#include "db/ChangeLog.h"
#include "db/RecordStore.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace db
{
class DataSet;
class Field;
} // namespace db

namespace db::detail
{

// The data fields of a data set as the columns of its update table, with the
// key they are located by: the fields flagged InKey or, when none is, those
// `primaryKey` names (asked only then: the table's primary key, upper-cased).
class ChangeColumns
{
public:
    ChangeColumns(const DataSet &dataSet, const std::function<QStringList()> &primaryKey);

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
