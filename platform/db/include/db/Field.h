#pragma once
// One column of a data set: its description, how its value reads and writes
// through the data set's current record, and the change and validation
// handlers. One Field object serves every record of its data set; the values
// themselves live in the data set's record store.

#include "db/DbExport.h"
#include "db/FieldDef.h"
#include "db/RecordStore.h"

#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace db
{

class DataSet;

class LURIEN_DB_EXPORT Field : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(int size READ size WRITE setSize)
    Q_PROPERTY(bool fixedChar READ fixedChar WRITE setFixedChar)
    Q_PROPERTY(bool required READ required WRITE setRequired)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(QString displayLabel READ displayLabel WRITE setDisplayLabel)
    Q_PROPERTY(int displayWidth READ displayWidth WRITE setDisplayWidth)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString editFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(FieldKind fieldKind READ fieldKind WRITE setFieldKind)
    Q_PROPERTY(int providerFlags READ providerFlagsValue WRITE setProviderFlagsValue)
    Q_PROPERTY(
        AutoGenerateValue autoGenerateValue READ autoGenerateValue WRITE setAutoGenerateValue)
    Q_PROPERTY(QString keyFields READ keyFields WRITE setKeyFields)
    Q_PROPERTY(QString lookupKeyFields READ lookupKeyFields WRITE setLookupKeyFields)
    Q_PROPERTY(QString lookupResultField READ lookupResultField WRITE setLookupResultField)
    Q_PROPERTY(QObject *lookupDataSet READ lookupDataSetObject WRITE setLookupDataSetObject)

public:
    explicit Field(FieldType type, QObject *parent = nullptr);
    Field(const FieldDef &def, QObject *parent = nullptr);
    ~Field() override;

    FieldType dataType() const { return m_type; }
    FieldDef fieldDef() const;

    // The owning data set; a field joins a data set's field list through it
    // (the data set must be closed). nullptr detaches it.
    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    // Position in the data set's field list.
    int index() const;

    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    int size() const { return m_size; }
    void setSize(int size);
    bool fixedChar() const { return m_fixedChar; }
    void setFixedChar(bool fixed) { m_fixedChar = fixed; }
    // A text longer than the size is cut to it unless the field refuses long
    // texts: then assigning one raises the error of checkTextFits.
    bool refusesLongText() const { return m_refusesLongText; }
    void setRefusesLongText(bool refuses) { m_refusesLongText = refuses; }
    // Whether `text` fits the field: always for fields without a text size.
    bool textFits(const QString &text) const;
    // The refusal of a text that does not fit, naming the field and its size.
    QString textTooLongMessage(const QString &text) const;
    // Raises rtl::DatabaseError with that refusal when `text` does not fit.
    void checkTextFits(const QString &text) const;
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // The label, or the field name when none is set.
    QString displayLabel() const;
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Characters a control shows; by default the size of a text, 10 otherwise.
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    // Patterns of rtl::formatFloat / rtl::formatDateTime for displayText().
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &pattern) { m_displayFormat = pattern; }
    const QString &editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &pattern) { m_editFormat = pattern; }
    FieldKind fieldKind() const { return m_kind; }
    void setFieldKind(FieldKind kind);
    bool isCalculated() const { return m_kind != FieldKind::Data; }
    ProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(ProviderFlags flags) { m_providerFlags = flags; }
    AutoGenerateValue autoGenerateValue() const { return m_autoGenerate; }
    void setAutoGenerateValue(AutoGenerateValue value) { m_autoGenerate = value; }

    // Lookup fields: the value of `lookupResultField` of the row of
    // `lookupDataSet` whose `lookupKeyFields` equal this data set's `keyFields`.
    const QString &keyFields() const { return m_keyFields; }
    void setKeyFields(const QString &names) { m_keyFields = names; }
    const QString &lookupKeyFields() const { return m_lookupKeyFields; }
    void setLookupKeyFields(const QString &names) { m_lookupKeyFields = names; }
    const QString &lookupResultField() const { return m_lookupResultField; }
    void setLookupResultField(const QString &name) { m_lookupResultField = name; }
    DataSet *lookupDataSet() const;
    void setLookupDataSet(DataSet *dataSet);

    // Values of the current record (the edit buffer while editing).
    // Reading a closed data set's field raises rtl::DatabaseError; writing
    // outside edit or insert state raises "Dataset not in edit or insert mode".
    bool isNull() const;
    void clear();
    rtl::Variant value() const;
    void setValue(const rtl::Variant &value);
    QString asString() const; // a fixed-length text as stored: never padded or trimmed
    void setAsString(const QString &value);
    int asInteger() const;
    void setAsInteger(int value);
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value);
    double asFloat() const;
    void setAsFloat(double value);
    rtl::Currency asCurrency() const;
    void setAsCurrency(rtl::Currency value);
    rtl::DateTime asDateTime() const;
    void setAsDateTime(rtl::DateTime value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray &value);
    // The text a control shows (displayFormat applied, onGetText consulted).
    QString displayText() const;
    // The same reads of any record of the data set (one of its
    // recordOrder()), for readers that go through many records without moving
    // the cursor. They read the record store only: several threads may read
    // at once while nothing changes the data set's rows.
    bool isNullAt(RecordId record) const;
    QString asStringAt(RecordId record) const;
    double asFloatAt(RecordId record) const;
    // The text an editor starts from (editFormat applied).
    QString editText() const;
    void setText(const QString &text); // through onSetText when set

    // For change logs and deltas: the value before the pending change of the
    // current record, and the changed value (Empty when this column did not
    // change). Outside a changed record both read as value() and Empty.
    rtl::Variant oldValue() const;
    rtl::Variant newValue() const;

    bool canModify() const;
    // Raises "Field 'X' must have a value" when required and null.
    void checkRequired() const;

    // Handlers. onValidate runs after the new value is in the record buffer
    // and may raise to refuse it (the old value is then restored); onChange
    // runs after a value was accepted.
    std::function<void(Field &)> onValidate;
    std::function<void(Field &)> onChange;
    std::function<void(Field &, QString &text, bool displayText)> onGetText;
    std::function<void(Field &, const QString &text)> onSetText;

private:
    friend class DataSet;
    int providerFlagsValue() const { return int(m_providerFlags); }
    void setProviderFlagsValue(int value) { m_providerFlags = ProviderFlags(value); }
    QObject *lookupDataSetObject() const;
    void setLookupDataSetObject(QObject *dataSet);
    // The record values are read from; rtl::DatabaseError when closed.
    RecordId currentRecord() const;
    bool storeColumnIsText() const;
    // The record is valid and the store holds this column as text.
    bool hasStoredText(RecordId record) const;
    // The data set, or rtl::DatabaseError when there is none.
    const DataSet &owner() const;
    QByteArray bytesAt(RecordId record) const;
    // The value of `record` through fromText when the store holds text, else
    // through fromValue; whenNull for a null value.
    template <typename T, typename FromText, typename FromValue>
    T read(RecordId record, T whenNull, FromText fromText, FromValue fromValue) const;
    void writeValue(const rtl::Variant &value);
    QString formattedText(const QString &pattern) const;

    FieldType m_type;
    DataSet *m_dataSet = nullptr;
    int m_column = -1; // column in the data set's record store, set when it opens
    QString m_fieldName;
    int m_size = 0;
    bool m_fixedChar = false;
    bool m_refusesLongText = false;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    QString m_displayLabel;
    int m_displayWidth = -1;
    QString m_displayFormat;
    QString m_editFormat;
    FieldKind m_kind = FieldKind::Data;
    ProviderFlags m_providerFlags = defaultProviderFlags;
    AutoGenerateValue m_autoGenerate = AutoGenerateValue::None;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    QObject *m_lookupDataSet = nullptr;
};

} // namespace db
