#pragma once
// The pending changes of a data set, in the order they were made: inserted,
// modified and deleted records, each modified or deleted record with a copy of
// its original values. Several changes of one record collapse into one entry.

#include "db/RecordStore.h"

#include <QHash>

#include <vector>

namespace db
{

enum class UpdateKind { Modify, Insert, Delete };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct Change {
    UpdateKind kind;
    RecordId record;   // the current values (Delete: the original values)
    RecordId original; // Modify: the original values; otherwise InvalidRecord
    int position;      // Delete: the record's position when it was deleted
};

class ChangeLog
{
public:
    int count() const { return int(m_changes.size()); }
    bool isEmpty() const { return m_changes.empty(); }
    const Change &at(int index) const { return m_changes[size_t(index)]; }
    auto begin() const { return m_changes.begin(); }
    auto end() const { return m_changes.end(); }

    // Index of the entry of a record (by its current or deleted id), or -1.
    int indexOf(RecordId record) const;
    UpdateStatus statusOf(RecordId record) const;
    // The original values of a record: its copy when modified, the record
    // itself when unmodified, InvalidRecord when inserted.
    RecordId originalOf(RecordId record) const;

    void append(const Change &change);
    void replace(int index, const Change &change);
    void removeAt(int index);
    void clear();

private:
    void reindexFrom(int index);

    std::vector<Change> m_changes;
    QHash<RecordId, int> m_index;
};

} // namespace db
