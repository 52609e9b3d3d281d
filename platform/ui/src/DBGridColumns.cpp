/*
 * Keeps a grid's columns and ties them to the fields of a data set. The list is either a default
 * one, which bind() builds from the visible fields, or one set up by hand, which add() starts.
 * Changes to a column are relayed through the list's own signal, so a listener needs only the
 * list. bind() emits nothing, and has to run again after the data set opens, closes or changes its
 * fields.
 */
#include "ui/DBGridColumns.h"

#include "db/DataSet.h"
#include "rtl/Exception.h"

namespace ui
{

DBGridColumn::DBGridColumn(DBGridColumns *owner) : m_owner(owner) {}

void DBGridColumn::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    // The column keeps the field it was bound to until the next bind() looks up the new name.
    m_fieldName = name;
    emit changed();
}

// An explicit title wins, then the bound field's label, then the label remembered by bind(), and
// last the field name.
QString DBGridColumn::title() const
{
    if (!m_title.isEmpty())
        return m_title;
    if (m_field)
        return m_field->displayLabel();
    return m_label.isEmpty() ? m_fieldName : m_label;
}

void DBGridColumn::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void DBGridColumn::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

void DBGridColumn::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    emit changed();
}

void DBGridColumn::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit changed();
}

void DBGridColumn::setButtonStyle(ButtonStyle style)
{
    if (style == m_buttonStyle)
        return;
    m_buttonStyle = style;
    emit changed();
}

int DBGridColumn::index() const
{
    for (int i = 0; i < m_owner->count(); ++i) {
        if (m_owner->at(i) == this)
            return i;
    }
    return -1;
}

DBGridColumns::DBGridColumns(QObject *parent) : QObject(parent) {}

DBGridColumns::~DBGridColumns() = default;

DBGridColumn *DBGridColumns::at(int index) const
{
    if (index < 0 || index >= count())
        throw rtl::Exception(
            QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
    return m_columns[size_t(index)].get();
}

// Emits nothing, so bind() can build many columns quietly. The returned pointer survives later
// growth, since the vector moves only the owning pointers.
DBGridColumn *DBGridColumns::append(const QString &fieldName)
{
    auto column = std::unique_ptr<DBGridColumn>(new DBGridColumn(this));
    column->m_fieldName = fieldName;
    connect(column.get(), &DBGridColumn::changed, this, &DBGridColumns::changed);
    m_columns.push_back(std::move(column));
    return m_columns.back().get();
}

DBGridColumn *DBGridColumns::add(const QString &fieldName)
{
    // The first column added by hand replaces the whole default list.
    if (m_default) {
        m_columns.clear();
        m_default = false;
    }
    DBGridColumn *column = append(fieldName);
    emit changed();
    return column;
}

void DBGridColumns::remove(int index)
{
    // Called only for its range check, which throws before erase() could get a bad position.
    at(index);
    m_columns.erase(m_columns.begin() + index);
    emit changed();
}

void DBGridColumns::clear()
{
    // The default flag stays as it was, so a default list cleared here is filled again by the next
    // bind().
    m_columns.clear();
    emit changed();
}

DBGridColumn *DBGridColumns::find(const QString &fieldName) const
{
    for (const auto &column : m_columns) {
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    }
    return nullptr;
}

void DBGridColumns::restoreDefaults()
{
    // The list stays empty until bind() runs with an open data set.
    m_columns.clear();
    m_default = true;
    emit changed();
}

void DBGridColumns::bind(const db::DataSet *dataSet, bool fieldsChanged)
{
    const bool open = dataSet && dataSet->active();
    // Without a field change, existing default columns are kept, and with them the widths and
    // titles set on them.
    if (m_default && (fieldsChanged || m_columns.empty())) {
        m_columns.clear();
        if (open) {
            for (db::Field *field : dataSet->fields()) {
                if (field->visible())
                    append(field->fieldName());
            }
        }
    }
    for (const auto &column : m_columns) {
        db::Field *field = dataSet ? dataSet->findField(column->m_fieldName) : nullptr;
        // A closed data set keeps its persistent fields; a heading keeps the
        // label of the last field it showed when the field goes with the rows.
        if (field)
            column->m_label = field->displayLabel();
        // Bound only while the data set is open; a name with no matching field leaves the column
        // in place, unbound.
        column->m_field = open ? field : nullptr;
    }
}

} // namespace ui
