/*
 * Turns records of a data set into the row changes the update writer takes, and puts generated
 * values back into the store. The constructor settles once which fields count as table columns and
 * which of them form the key. rowChange and storeGenerated both work from that list and its order,
 * and it holds plain pointers to the fields, so it is good only while those fields live.
 */
#include "DataSetChanges.h"

#include "SqlValues.h"

#include "db/DataSet.h"

namespace db::detail
{

ChangeColumns::ChangeColumns(const DataSet &dataSet, const TableColumns &table) : m_dataSet(dataSet)
{
    bool anyKey = false;
    for (const Field *field : dataSet.fields()) {
        // The lookup is by upper-case name, so table.names has to hold its names in upper case.
        if (field->fieldKind() != FieldKind::Data ||
            !table.names.contains(field->fieldName().toUpper()))
            continue;
        const int column = indexOfFieldDef(dataSet.fieldDefs(), field->fieldName());
        if (column < 0)
            continue;
        m_columns.append({field, column, field->providerFlags()});
        anyKey = anyKey || field->providerFlags().testFlag(ProviderFlag::InKey);
    }
    // One flagged field is enough to leave the primary key out: with InKey on CODE alone, a
    // primary key column ID gets no flag here.
    if (anyKey)
        return;
    for (Column &column : m_columns) {
        if (table.primaryKey.contains(column.field->fieldName().toUpper()))
            column.flags |= ProviderFlag::InKey;
    }
}

RowChange ChangeColumns::rowChange(UpdateKind kind, RecordId current, RecordId original) const
{
    const RecordStore &store = m_dataSet.recordStore();
    RowChange change;
    change.kind = kind;
    change.columns.reserve(m_columns.size());
    auto valueOf = [&](RecordId record, const Column &column) -> QVariant {
        // A missing record reads as null in every column, still typed by the field.
        if (record == InvalidRecord || store.isNull(record, column.storeColumn))
            return toSqlValue(rtl::Variant::null(), column.field->dataType());
        if (storageClass(store.columnTypes().at(column.storeColumn)) == StorageClass::Bytes)
            return store.bytes(record, column.storeColumn).toByteArray();
        return toSqlValue(m_dataSet.recordValue(record, column.field), column.field->dataType());
    };
    for (const Column &column : m_columns) {
        ColumnChange c;
        c.name = column.field->fieldName();
        c.type = column.field->dataType();
        c.flags = column.flags;
        c.generated = column.field->autoGenerateValue() == AutoGenerateValue::AutoInc;
        if (kind != UpdateKind::Delete)
            c.newValue = valueOf(current, column);
        if (kind != UpdateKind::Insert)
            c.oldValue = valueOf(original, column);
        c.changed =
            kind == UpdateKind::Modify && !store.sameValue(current, column.storeColumn, original);
        change.columns.append(c);
    }
    return change;
}

void ChangeColumns::storeGenerated(RecordStore &store, RecordId record,
                                   const QHash<int, QVariant> &generated) const
{
    for (auto it = generated.cbegin(); it != generated.cend(); ++it) {
        // The key is a position in m_columns, which is also the position in RowChange::columns,
        // because rowChange appends one entry per column and skips none.
        const Column &column = m_columns.at(it.key());
        store.setValue(record, column.storeColumn,
                       fromSqlValue(it.value(), column.field->dataType()));
    }
}

} // namespace db::detail
