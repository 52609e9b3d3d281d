#pragma once
// A look-up combo bound to a field: its list holds the rows of another data
// set (the list source), showing the list fields ("NOM_USUA;COD_USUA": one
// column each, the one at listFieldIndex in the closed box), each row
// standing for the value of its key field. The field's value chooses the row
// of the same key (none when no row has it); choosing a row edits the record
// (see DBFieldControl) and writes that row's key into the field at once.
// The list follows the list source's rows; moving through them does not
// touch the list source's cursor.

#include "ui/DBFieldControl.h"
#include "ui/UiExport.h"

#include "rtl/Variant.h"

#include <QComboBox>

#include <memory>
#include <vector>

class QStandardItemModel;

namespace ui
{

class LURIEN_UI_EXPORT DBLookupComboBox : public QComboBox, public DBFieldControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QString listField READ listField WRITE setListField)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField)
    Q_PROPERTY(int listFieldIndex READ listFieldIndex WRITE setListFieldIndex)

public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    ~DBLookupComboBox() override;

    db::DataSource *listSource() const;
    void setListSource(db::DataSource *source);
    const QString &listField() const { return m_listField; }
    void setListField(const QString &names);
    const QString &keyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    int listFieldIndex() const { return m_listFieldIndex; }
    void setListFieldIndex(int index);
    // The key of the row chosen; Null when none is.
    rtl::Variant keyValue() const;

    void showPopup() override;

signals:
    // The user chose a row and its key went into the field.
    void rowChosen(int index);

protected:
    void showField() override;
    void writeField() override;

private:
    class ListLink;
    void loadList();
    void rowActivated(int index);

    std::unique_ptr<ListLink> m_listLink;
    QStandardItemModel *m_rows;
    std::vector<rtl::Variant> m_keys;
    QString m_listField;
    QString m_keyField;
    int m_listFieldIndex = 0;
    bool m_showing = false;
};

} // namespace ui
