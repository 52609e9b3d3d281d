#pragma once
// The data link of a control that shows and edits one field: it finds the
// field by name, tracks whether the control holds an unsaved edit (modified),
// writes it back when the record is posted (updateRecord -> onUpdateData) and
// tells the control when to redisplay (onDataChange), when editing starts or
// ends (onEditingChange) and when the data set opens or closes (onActiveChange).

#include "db/DataLink.h"
#include "db/DbExport.h"

#include <QString>

#include <functional>

namespace db
{

class LURIEN_DB_EXPORT FieldDataLink : public DataLink
{
public:
    FieldDataLink() = default;

    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    // The field named, once the data set is open; nullptr otherwise.
    Field *field() const { return m_field; }
    // The field can be written: active, not read-only, field writable.
    bool canModify() const;
    // Starts editing the field's record (through autoEdit); whether it can.
    bool edit();
    // The control holds a change not yet written into the field.
    bool modified() const { return m_modified; }
    void setModified() { m_modified = true; }
    // Drops the control's change and redisplays the field.
    void reset();

    std::function<void()> onDataChange;
    std::function<void()> onEditingChange;
    std::function<void()> onUpdateData;
    std::function<void()> onActiveChange;

protected:
    void activeChanged() override;
    void editingChanged() override;
    void layoutChanged() override;
    void recordChanged(Field *field) override;
    void updateData() override;

private:
    void updateField();

    QString m_fieldName;
    Field *m_field = nullptr;
    bool m_modified = false;
};

} // namespace db
