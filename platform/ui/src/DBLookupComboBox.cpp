/*
 * Fills a combo box with the records of a list source and matches them to the field the control
 * edits. loadList() builds two parallel lists, the displayed rows in m_rows and their keys in
 * m_keys, then calls showField() to select the row whose key equals the field's value. In the
 * other direction rowActivated() selects the chosen row and commits, and writeField() sets the
 * field to that row's key. m_showing is raised while the code itself changes the box, and
 * rowActivated() does nothing during that time.
 */
#include "ui/DBLookupComboBox.h"

#include "db/DataLink.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace ui
{

// Follows the list source: its rows, not its cursor.
class DBLookupComboBox::ListLink : public db::DataLink
{
public:
    explicit ListLink(DBLookupComboBox &combo) : m_combo(combo) {}

protected:
    void activeChanged() override { m_combo.loadList(); }
    void dataSetChanged() override { m_combo.loadList(); }
    void dataSetScrolled() override {}
    void recordChanged(db::Field *) override {}

private:
    DBLookupComboBox &m_combo;
};

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent), DBFieldControl(static_cast<QWidget &>(*this)),
      m_listLink(std::make_unique<ListLink>(*this)), m_rows(new QStandardItemModel(this))
{
    setModel(m_rows);
    // Qt emits activated for a choice by the user, not for setCurrentIndex() calls.
    connectGuarded(this, &QComboBox::activated, this, [this](int index) { rowActivated(index); });
}

DBLookupComboBox::~DBLookupComboBox()
{
    // Detached while m_keys still exists, because a notice from the link would run loadList() on
    // it.
    m_listLink->setDataSource(nullptr);
}

db::DataSource *DBLookupComboBox::listSource() const
{
    return m_listLink->dataSource();
}

void DBLookupComboBox::setListSource(db::DataSource *source)
{
    m_listLink->setDataSource(source);
    loadList();
}

void DBLookupComboBox::setListField(const QString &names)
{
    m_listField = names;
    loadList();
}

void DBLookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name;
    loadList();
}

void DBLookupComboBox::setListFieldIndex(int index)
{
    // Only the lower bound is applied here; loadList() applies the upper one, once it knows how
    // many fields are shown.
    m_listFieldIndex = std::max(index, 0);
    loadList();
}

rtl::Variant DBLookupComboBox::keyValue() const
{
    const int index = currentIndex();
    // With no row selected the key is null.
    return index >= 0 && index < int(m_keys.size()) ? m_keys[size_t(index)] : rtl::Variant::null();
}

// One row per visible record of the list source, read without moving its
// cursor; a list or key field the list source lacks raises.
void DBLookupComboBox::loadList()
{
    m_showing = true;
    // Rows and keys are emptied together, since a row's index is also the index of its key.
    m_rows->clear();
    m_keys.clear();
    m_showing = false;
    db::DataSet *list = m_listLink->active() ? m_listLink->dataSet() : nullptr;
    if (list && !m_listField.isEmpty() && !m_keyField.isEmpty()) {
        // Both lookups come before the first row is added, so a wrong name leaves the list empty
        // and not half filled.
        const QList<db::Field *> shown = list->fieldsByNames(m_listField);
        const db::Field *key = list->fieldByName(m_keyField);
        m_rows->setColumnCount(int(shown.size()));
        for (const db::RecordId record : list->recordOrder()) {
            if (!list->recordVisible(record))
                continue;
            QList<QStandardItem *> row;
            list->readRecord(record, [&] {
                // One key is stored for each row appended below, which keeps the two lists in
                // step.
                m_keys.push_back(key->value());
                for (const db::Field *field : shown)
                    row.append(new QStandardItem(field->displayText()));
            });
            m_rows->appendRow(row);
        }
        // With two fields shown, an index of 5 becomes 1, the last column.
        setModelColumn(std::min(m_listFieldIndex, std::max(int(shown.size()) - 1, 0)));
        // The usual popup list shows a single column, so several fields need a table; once
        // installed, it is kept for later loads.
        if (shown.size() > 1 && !qobject_cast<QTableView *>(view())) {
            auto *table = new QTableView(this);
            table->horizontalHeader()->hide();
            table->verticalHeader()->hide();
            table->setShowGrid(false);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
            setView(table);
        }
    }
    showField();
}

void DBLookupComboBox::showField()
{
    // Stays -1, no selection, when there is no field, its value is null or empty, or no key equals
    // it. Among duplicate keys the first row wins.
    int index = -1;
    if (const db::Field *shown = field()) {
        rtl::Variant value;
        runGuarded(this, [&] { value = shown->value(); });
        if (!value.isNull() && !value.isEmpty()) {
            const auto found = std::find(m_keys.begin(), m_keys.end(), value);
            if (found != m_keys.end())
                index = int(found - m_keys.begin());
        }
    }
    m_showing = true;
    setCurrentIndex(index);
    m_showing = false;
}

void DBLookupComboBox::showPopup()
{
    // Asked before the list opens, so a refused change beeps and shows no popup.
    bool editing = false;
    runGuarded(this, [&] { editing = beginChange(); });
    if (!editing) {
        QApplication::beep();
        return;
    }
    QComboBox::showPopup();
}

void DBLookupComboBox::rowActivated(int index)
{
    if (m_showing)
        return;
    // Asked again because arrow keys and the wheel can choose a row without the popup. On a
    // refusal the box goes back to the row of the field's value.
    if (!beginChange()) {
        showField();
        return;
    }
    m_showing = true;
    // Selected again after beginChange(), so that keyValue() gives the chosen row's key even if
    // the selection moved meanwhile.
    setCurrentIndex(index);
    m_showing = false;
    commitChange();
    // Emitted after commitChange(), so receivers run once the commit call has returned.
    emit rowChosen(index);
}

void DBLookupComboBox::writeField()
{
    // With no row selected this sets the field to null.
    if (db::Field *written = field())
        written->setValue(keyValue());
}

} // namespace ui
