/*
 * Keeps the pending changes in an ordered list, with a lookup from each changed record to its
 * place in that list. Queries go through the lookup, and a record not found there counts as
 * unmodified. Whatever alters the list must alter the lookup with it, or queries would read the
 * wrong change.
 */
#include "db/ChangeLog.h"

namespace db
{

int ChangeLog::indexOf(RecordId record) const
{
    return m_index.value(record, -1);
}

UpdateStatus ChangeLog::statusOf(RecordId record) const
{
    const int index = indexOf(record);
    if (index < 0)
        return UpdateStatus::Unmodified;
    switch (at(index).kind) {
    case UpdateKind::Insert:
        return UpdateStatus::Inserted;
    case UpdateKind::Delete:
        return UpdateStatus::Deleted;
    case UpdateKind::Modify:
        break;
    }
    return UpdateStatus::Modified;
}

RecordId ChangeLog::originalOf(RecordId record) const
{
    const int index = indexOf(record);
    if (index < 0)
        return record;
    const Change &change = at(index);
    switch (change.kind) {
    case UpdateKind::Insert:
        return InvalidRecord;
    case UpdateKind::Modify:
        return change.original;
    case UpdateKind::Delete:
        break;
    }
    return change.record;
}

void ChangeLog::append(const Change &change)
{
    m_index.insert(change.record, int(m_changes.size()));
    m_changes.push_back(change);
}

void ChangeLog::replace(int index, const Change &change)
{
    // The old key must go before the assignment below overwrites the record it is read from.
    m_index.remove(m_changes[size_t(index)].record);
    m_changes[size_t(index)] = change;
    m_index.insert(change.record, index);
}

void ChangeLog::removeAt(int index)
{
    m_index.remove(m_changes[size_t(index)].record);
    m_changes.erase(m_changes.begin() + index);
    // Later changes have moved down one place: after removing index 1 of four changes, the former
    // 2 and 3 are filed as 1 and 2.
    reindexFrom(index);
}

void ChangeLog::clear()
{
    m_changes.clear();
    m_index.clear();
}

void ChangeLog::reindexFrom(int index)
{
    for (size_t i = size_t(index); i < m_changes.size(); ++i)
        m_index.insert(m_changes[i].record, int(i));
}

} // namespace db
