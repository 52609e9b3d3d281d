/*
 * Presents a field as radio buttons whose group ids are their item indexes. Showing compares the
 * field's text with the value of each item and checks the first match. A click asks to begin a
 * change and then commits it, while writeField stores the value of whichever button is checked.
 */
#include "ui/DBRadioGroup.h"

#include "db/Field.h"
#include "ui/Guard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace ui
{

DBRadioGroup::DBRadioGroup(QWidget *parent)
    : QGroupBox(parent), DBFieldControl(static_cast<QWidget &>(*this)),
      m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(6, 2, 6, 2);
    m_layout->setVerticalSpacing(2);
    connectGuarded(m_group, &QButtonGroup::idClicked, this, [this](int id) { buttonClicked(id); });
}

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent) : DBRadioGroup(parent)
{
    setTitle(title);
}

void DBRadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    buildButtons();
}

void DBRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
    showField();
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = std::max(columns, 1);
    buildButtons();
}

// An item past the end of the value list stands for itself: with items A, B, C and values 1, 2,
// index 1 gives 2 and index 2 gives C.
QString DBRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= m_items.size())
        return QString();
    return index < m_values.size() ? m_values[index] : m_items[index];
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::buildButtons()
{
    // buttons() returns its own list, so buttons can be removed and deleted during the loop.
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items[i], this);
        m_group->addButton(button, i);
        // Fills row by row: with 3 columns, item 4 goes to row 1, column 1.
        m_layout->addWidget(button, i / m_columns, i % m_columns);
    }
    showField();
}

// Checks the button (none for -1): exclusivity is lifted for a moment,
// since an exclusive group cannot otherwise be left with none checked.
void DBRadioGroup::check(int index)
{
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(m_group->id(button) == index);
    m_group->setExclusive(true);
}

void DBRadioGroup::showField()
{
    int index = -1;
    if (const db::Field *shown = field()) {
        QString text;
        runGuarded(this, [&] { text = shown->asString(); });
        // A null field checks no button, even if some item has an empty value.
        for (int i = 0; i < m_items.size() && index < 0; ++i) {
            if (valueOf(i) == text && !shown->isNull())
                index = i;
        }
    }
    check(index);
}

void DBRadioGroup::buttonClicked(int index)
{
    // Qt has already checked the clicked button, so a refused change must show the field again.
    if (!beginChange()) {
        showField();
        return;
    }
    check(index);
    commitChange();
    emit itemChosen(index);
}

void DBRadioGroup::writeField()
{
    db::Field *written = field();
    const int index = itemIndex();
    if (!written)
        return;
    if (index < 0)
        written->clear();
    else
        written->setText(valueOf(index));
}

} // namespace ui
