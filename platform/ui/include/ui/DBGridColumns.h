#pragma once
// The columns of a data grid. Each column shows one field, named by
// fieldName, with its title (the field's display label when none is set),
// its width in pixels (from the field's display width when none is set), and
// may be read-only, hidden, or carry an ellipsis button in its cell editor.
// Until a column is added the grid shows one default column per visible
// field of its data set; the first column added replaces those.

#include "ui/UiExport.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace db
{
class DataSet;
class Field;
} // namespace db

namespace ui
{

class DBGridColumns;

class LURIEN_UI_EXPORT DBGridColumn : public QObject
{
    Q_OBJECT
public:
    enum class ButtonStyle { None, Ellipsis };

    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    // The title set, else the field's display label, else the field name.
    QString title() const;
    void setTitle(const QString &title);
    bool hasTitle() const { return !m_title.isEmpty(); }
    // Pixels; -1 until set (the grid then sizes the column from its field).
    int width() const { return m_width; }
    void setWidth(int width);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    ButtonStyle buttonStyle() const { return m_buttonStyle; }
    void setButtonStyle(ButtonStyle style);
    // The field shown, while the grid's data set is open.
    db::Field *field() const { return m_field; }
    // Position among the grid's columns.
    int index() const;

signals:
    void changed();

private:
    friend class DBGridColumns;
    explicit DBGridColumn(DBGridColumns *owner);

    DBGridColumns *m_owner;
    QString m_fieldName;
    QString m_title;
    QString m_label; // the field's label, kept while the data set is closed
    int m_width = -1;
    bool m_readOnly = false;
    bool m_visible = true;
    ButtonStyle m_buttonStyle = ButtonStyle::None;
    db::Field *m_field = nullptr;
};

class LURIEN_UI_EXPORT DBGridColumns : public QObject
{
    Q_OBJECT
public:
    explicit DBGridColumns(QObject *parent = nullptr);
    ~DBGridColumns() override;

    int count() const { return int(m_columns.size()); }
    // Raises rtl::Exception "Índice de lista fuera de los límites (<index>)" outside
    // [0, count()).
    DBGridColumn *at(int index) const;
    DBGridColumn *operator[](int index) const { return at(index); }
    // A new column for the field, at the end; replaces the default columns.
    DBGridColumn *add(const QString &fieldName = QString());
    void remove(int index);
    void clear();
    // The first column showing the field (names compared without regard to
    // case); nullptr when none does.
    DBGridColumn *find(const QString &fieldName) const;
    // The columns come from the data set's fields, not from add().
    bool isDefault() const { return m_default; }
    // Back to default columns.
    void restoreDefaults();

    // For the grid: binds each column to its field in the open data set
    // (nullptr: closed), first building the default columns again when the
    // data set's fields changed (or there are none yet) and there are no
    // columns of the grid's own.
    void bind(const db::DataSet *dataSet, bool fieldsChanged = false);

signals:
    // Columns were added, removed, or one of them changed.
    void changed();

private:
    friend class DBGridColumn;
    DBGridColumn *append(const QString &fieldName);

    std::vector<std::unique_ptr<DBGridColumn>> m_columns;
    bool m_default = true;
};

} // namespace ui
