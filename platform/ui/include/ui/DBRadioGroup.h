#pragma once
// A group of radio buttons bound to a field: button i stands for values[i]
// (its caption items[i] when no values are set). The field's text checks the
// button of the same value (none when no value matches); a click edits the
// record (see DBFieldControl) and writes the button's value at once.

#include "ui/DBFieldControl.h"
#include "ui/UiExport.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace ui
{

class LURIEN_UI_EXPORT DBRadioGroup : public QGroupBox, public DBFieldControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(QStringList values READ values WRITE setValues)
    Q_PROPERTY(int columns READ columns WRITE setColumns)

public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    DBRadioGroup(const QString &title, QWidget *parent = nullptr);

    const QStringList &items() const { return m_items; }
    void setItems(const QStringList &items);
    const QStringList &values() const { return m_values; }
    void setValues(const QStringList &values);
    // Buttons are laid out in this many columns, filled row by row.
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The checked button's position; -1 when none is.
    int itemIndex() const;
    // The value written for a button.
    QString valueOf(int index) const;

signals:
    // The user checked a button and its value went into the field.
    void itemChosen(int index);

protected:
    void showField() override;
    void writeField() override;

private:
    void buildButtons();
    void check(int index);
    void buttonClicked(int index);

    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
};

} // namespace ui
