/*
 * Gives access to one column of a data set, converting between its stored form and typed, text or
 * byte values. Typed getters take the current record and go through `read`, which uses the stored
 * text directly when the column is kept as text and otherwise asks the data set for a variant.
 * Setters run the other way and meet in `writeValue`, which hands the value to the data set. A
 * field shares the data set's field list and its own column number in the record store, so it has
 * to be attached before records can be read or written.
 */
#include "db/Field.h"

#include "db/DataSet.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace db
{

namespace
{

bool isTruthText(const QString &text)
{
    // Only the first character counts and no trimming is done: "Yes" and "1" are true, while "No",
    // "0" and " Y" are false. The empty test must come first because text[0] needs a character.
    return !text.isEmpty() && QStringLiteral("YyTt1").contains(text[0]);
}

bool parseBoolean(const QString &text)
{
    // Stricter than isTruthText: the whole word must match once trimmed and upper-cased, so " t "
    // is true but "1" or "yes" raises the conversion error.
    const QString upper = text.trimmed().toUpper();
    if (upper == u"TRUE" || upper == u"T")
        return true;
    if (upper == u"FALSE" || upper == u"F")
        return false;
    throw rtl::ConversionError(QStringLiteral("'%1' no es un valor lógico válido").arg(text));
}

} // namespace

Field::Field(FieldType type, QObject *parent) : QObject(parent), m_type(type)
{
    if (type == FieldType::AutoInc)
        m_autoGenerate = AutoGenerateValue::AutoInc;
}

Field::Field(const FieldDef &def, QObject *parent) : Field(def.type, parent)
{
    m_fieldName = def.name;
    setObjectName(def.name);
    m_size = def.size;
    m_fixedChar = def.fixed;
    m_required = def.required;
    m_readOnly = def.readOnly;
    m_providerFlags = def.providerFlags;
    // None leaves the value set by the delegated constructor, so an AutoInc field keeps its
    // AutoInc generation unless the definition names another kind.
    if (def.autoGenerate != AutoGenerateValue::None)
        m_autoGenerate = def.autoGenerate;
}

Field::~Field()
{
    // The data set's list holds plain pointers to its fields, so the field has to leave it before
    // it goes away.
    if (m_dataSet)
        m_dataSet->m_fields.removeOne(this);
}

FieldDef Field::fieldDef() const
{
    FieldDef def;
    def.name = m_fieldName;
    def.type = m_type;
    def.size = m_size;
    def.fixed = m_fixedChar;
    def.required = m_required;
    def.readOnly = m_readOnly;
    def.providerFlags = m_providerFlags;
    def.autoGenerate = m_autoGenerate;
    return def;
}

void Field::setDataSet(DataSet *dataSet)
{
    // Setting the same data set again returns before the open check, so it is accepted even while
    // that set is active.
    if (dataSet == m_dataSet)
        return;
    // Both the set being left and the one being joined must be closed. The test comes before any
    // change, so when it throws the field is still attached where it was.
    if ((m_dataSet && m_dataSet->active()) || (dataSet && dataSet->active()))
        throw rtl::DatabaseError(
            QStringLiteral("No se puede realizar esta operación en un conjunto de datos abierto"));
    if (m_dataSet)
        m_dataSet->m_fields.removeOne(this);
    m_dataSet = dataSet;
    // The column number belongs to the store of the previous data set and means nothing in the new
    // one.
    m_column = -1;
    if (dataSet) {
        dataSet->m_fields.append(this);
        dataSet->m_persistentFields = true;
    }
}

int Field::index() const
{
    return m_dataSet ? int(m_dataSet->m_fields.indexOf(const_cast<Field *>(this))) : -1;
}

void Field::setFieldName(const QString &name)
{
    m_fieldName = name;
    // An object name that is already set is kept; only a nameless object takes the field name.
    if (objectName().isEmpty())
        setObjectName(name);
}

void Field::setSize(int size)
{
    m_size = size;
}

bool Field::textFits(const QString &text) const
{
    // A size of zero or less means no limit, and types other than String and WideString always
    // fit. With size 5, "abcde" passes and "abcdef" does not. The length counts UTF-16 units, not
    // visible characters.
    return (m_type != FieldType::String && m_type != FieldType::WideString) || m_size <= 0 ||
           text.size() <= m_size;
}

QString Field::textTooLongMessage(const QString &text) const
{
    const QString name = displayLabel() == m_fieldName
                             ? m_fieldName
                             : QStringLiteral("%1 (%2)").arg(displayLabel(), m_fieldName);
    return QStringLiteral("El campo %1 admite %2 caracteres y el valor tiene %3.")
        .arg(name)
        .arg(m_size)
        .arg(text.size());
}

void Field::checkTextFits(const QString &text) const
{
    if (!textFits(text))
        throw rtl::DatabaseError(textTooLongMessage(text));
}

QString Field::displayLabel() const
{
    return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel;
}

int Field::displayWidth() const
{
    // A negative width means none was set, so an explicit 0 is returned as it is. Otherwise a
    // sized text field uses its size and everything else gets 10.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    if ((m_type == FieldType::String || m_type == FieldType::WideString) && m_size > 0)
        return m_size;
    return 10;
}

void Field::setFieldKind(FieldKind kind)
{
    m_kind = kind;
}

DataSet *Field::lookupDataSet() const
{
    return qobject_cast<DataSet *>(m_lookupDataSet);
}

void Field::setLookupDataSet(DataSet *dataSet)
{
    m_lookupDataSet = dataSet;
}

QObject *Field::lookupDataSetObject() const
{
    return m_lookupDataSet;
}

void Field::setLookupDataSetObject(QObject *dataSet)
{
    // Null is accepted and clears the link. The type is checked here because the member is a plain
    // QObject, and lookupDataSet would turn a wrong object into null without a word.
    if (dataSet && !qobject_cast<DataSet *>(dataSet))
        throw rtl::DatabaseError(
            QStringLiteral(
                "Campo '%1': el conjunto de datos de búsqueda no es un conjunto de datos")
                .arg(m_fieldName));
    m_lookupDataSet = dataSet;
}

bool Field::hasStoredText(RecordId record) const
{
    // storeColumnIsText uses m_dataSet without testing it, so callers go through owner() first.
    return record != InvalidRecord && storeColumnIsText();
}

const DataSet &Field::owner() const
{
    if (!m_dataSet)
        throw rtl::DatabaseError(
            QStringLiteral("El campo '%1' no tiene conjunto de datos").arg(m_fieldName));
    return *m_dataSet;
}

RecordId Field::currentRecord() const
{
    // owner() throws for a detached field, which is what lets the next line use m_dataSet
    // directly.
    owner().checkActive();
    return m_dataSet->activeRecord();
}

bool Field::storeColumnIsText() const
{
    return storageClass(m_dataSet->recordStore().columnTypes().at(m_column)) == StorageClass::Text;
}

// Common path of the typed getters. `fromText` converts stored text and `fromValue` converts a
// variant; neither is called for a null, which yields `whenNull`. For example, asInteger on a text
// column holding "42" parses it with strToInt and builds no variant.
template <typename T, typename FromText, typename FromValue>
T Field::read(RecordId record, T whenNull, FromText fromText, FromValue fromValue) const
{
    const DataSet &dataSet = owner();
    if (hasStoredText(record)) {
        const RecordStore &store = dataSet.recordStore();
        return store.isNull(record, m_column) ? whenNull : fromText(store.text(record, m_column));
    }
    // Reached for columns not stored as text and also for InvalidRecord, which hasStoredText
    // rejects.
    const rtl::Variant v = dataSet.recordValue(record, this);
    return v.isNull() ? whenNull : fromValue(v);
}

bool Field::isNull() const
{
    return isNullAt(currentRecord());
}

bool Field::isNullAt(RecordId record) const
{
    // No record counts as null, and the short circuit means owner() is not consulted in that case.
    return record == InvalidRecord || owner().recordStore().isNull(record, m_column);
}

void Field::clear()
{
    writeValue(rtl::Variant::null());
}

rtl::Variant Field::value() const
{
    // A detached field gives null here, whereas the typed getters throw.
    return m_dataSet ? m_dataSet->recordValue(currentRecord(), this) : rtl::Variant::null();
}

void Field::setValue(const rtl::Variant &value)
{
    writeValue(value);
}

// Every setter ends here, as does clear(), so this is the one place where a write reaches the data
// set and where a detached field is refused.
void Field::writeValue(const rtl::Variant &value)
{
    if (!m_dataSet)
        throw rtl::DatabaseError(
            QStringLiteral("El campo '%1' no tiene conjunto de datos").arg(m_fieldName));
    m_dataSet->setFieldValue(this, value);
}

QString Field::asString() const
{
    return asStringAt(currentRecord());
}

QString Field::asStringAt(RecordId record) const
{
    const DataSet &dataSet = owner();
    // Text columns are returned as stored, without the formatting by field type below.
    if (hasStoredText(record))
        return dataSet.recordStore().text(record, m_column);
    const rtl::Variant v = dataSet.recordValue(record, this);
    if (v.isNull() || v.isEmpty())
        return QString();
    switch (m_type) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Single:
    case FieldType::Float:
        return rtl::floatToStr(v.toDouble());
    case FieldType::Currency:
        return rtl::floatToStr(v.toCurrency().toDouble());
    case FieldType::Date:
        return rtl::dateToStr(v.toDateTime());
    case FieldType::Time:
        return rtl::timeToStr(v.toDateTime());
    case FieldType::DateTime:
        return rtl::dateTimeToStr(v.toDateTime());
    case FieldType::Blob:
    case FieldType::Graphic:
        // Latin-1 maps each byte to one character, and setAsString uses the same encoding, so
        // binary content survives the trip through text.
        return QString::fromLatin1(bytesAt(record));
    default:
        break;
    }
    return v.toString();
}

void Field::setAsString(const QString &text)
{
    // Text and untyped fields take the string unchanged, so an empty one is written as an empty
    // string. For the other types it means null, as the next test shows.
    if (isTextType(m_type) || m_type == FieldType::Unknown) {
        writeValue(text);
        return;
    }
    if (text.isEmpty()) {
        clear();
        return;
    }
    switch (m_type) {
    case FieldType::Boolean:
        writeValue(parseBoolean(text));
        return;
    case FieldType::Single:
    case FieldType::Float:
        writeValue(rtl::strToFloat(text));
        return;
    case FieldType::Currency:
        writeValue(rtl::Currency::fromDouble(rtl::strToFloat(text)));
        return;
    case FieldType::Date:
        writeValue(rtl::strToDate(text));
        return;
    case FieldType::Time:
        writeValue(rtl::strToTime(text));
        return;
    case FieldType::DateTime:
        writeValue(rtl::strToDateTime(text));
        return;
    case FieldType::Blob:
    case FieldType::Graphic:
        setAsBytes(text.toLatin1());
        return;
    default:
        break;
    }
    // The types left over are parsed as 64-bit integers, whatever the width of the field.
    writeValue(rtl::strToInt64(text));
}

int Field::asInteger() const
{
    return read<int>(
        currentRecord(), 0, [](const QString &text) { return rtl::strToInt(text); },
        [](const rtl::Variant &v) { return v.toInt(); });
}

void Field::setAsInteger(int value)
{
    writeValue(value);
}

qint64 Field::asLargeInt() const
{
    return read<qint64>(
        currentRecord(), 0, [](const QString &text) { return rtl::strToInt64(text); },
        [](const rtl::Variant &v) { return v.toInt64(); });
}

void Field::setAsLargeInt(qint64 value)
{
    writeValue(value);
}

double Field::asFloat() const
{
    return asFloatAt(currentRecord());
}

double Field::asFloatAt(RecordId record) const
{
    return read<double>(
        record, 0.0, [](const QString &text) { return rtl::strToFloat(text); },
        [](const rtl::Variant &v) { return v.toDouble(); });
}

void Field::setAsFloat(double value)
{
    writeValue(value);
}

rtl::Currency Field::asCurrency() const
{
    return read<rtl::Currency>(
        currentRecord(), rtl::Currency{},
        [](const QString &text) { return rtl::Currency::fromDouble(rtl::strToFloat(text)); },
        [](const rtl::Variant &v) { return v.toCurrency(); });
}

void Field::setAsCurrency(rtl::Currency value)
{
    writeValue(value);
}

rtl::DateTime Field::asDateTime() const
{
    return read<rtl::DateTime>(
        currentRecord(), rtl::DateTime(),
        [](const QString &text) { return rtl::strToDateTime(text); },
        [](const rtl::Variant &v) { return v.toDateTime(); });
}

void Field::setAsDateTime(rtl::DateTime value)
{
    writeValue(value);
}

bool Field::asBoolean() const
{
    // Stored text is judged by its first character, which is looser than what setAsString accepts
    // for a Boolean field.
    return read<bool>(
        currentRecord(), false, [](const QString &text) { return isTruthText(text); },
        [](const rtl::Variant &v) { return v.toBool(); });
}

void Field::setAsBoolean(bool value)
{
    writeValue(value);
}

QByteArray Field::asBytes() const
{
    return bytesAt(currentRecord());
}

QByteArray Field::bytesAt(RecordId record) const
{
    if (record == InvalidRecord)
        return QByteArray();
    const RecordStore &store = owner().recordStore();
    const StorageClass cls = storageClass(store.columnTypes().at(m_column));
    // Bytes and text come straight from the store. Other storage goes through the string form, so
    // an integer 42 gives the two bytes of "42", not its binary value.
    if (cls == StorageClass::Bytes || cls == StorageClass::Text)
        return store.bytes(record, m_column).toByteArray();
    return asStringAt(record).toUtf8();
}

void Field::setAsBytes(const QByteArray &value)
{
    if (isTextType(m_type)) {
        writeValue(QString::fromUtf8(value));
        return;
    }
    // The bounds are inclusive: three bytes give 0 to 2, and an empty value gives an upper bound
    // of -1. The quint8 cast below keeps a byte such as 0xFF at 255 where char is signed.
    rtl::Variant array = rtl::Variant::array(0, int(value.size()) - 1);
    for (qsizetype i = 0; i < value.size(); ++i)
        array[int(i)] = rtl::Variant(quint8(value[i]));
    writeValue(array);
}

QString Field::formattedText(const QString &pattern) const
{
    // Nulls leave before any pattern is applied; otherwise asFloat would turn them into 0 and they
    // would be shown as a number.
    if (isNull())
        return QString();
    if (!pattern.isEmpty()) {
        if (isFloatType(m_type) || isIntegerType(m_type))
            return rtl::formatFloat(pattern, asFloat());
        if (isDateTimeType(m_type))
            return rtl::formatDateTime(pattern, asDateTime());
    }
    // Also the result when a pattern is given for a type that is neither numeric nor a date or
    // time.
    return asString();
}

QString Field::displayText() const
{
    // A handler replaces the default formatting entirely and is called for nulls too. Its last
    // argument is true for display and false in editText.
    if (onGetText) {
        QString text;
        onGetText(const_cast<Field &>(*this), text, true);
        return text;
    }
    return formattedText(m_displayFormat);
}

QString Field::editText() const
{
    if (onGetText) {
        QString text;
        onGetText(const_cast<Field &>(*this), text, false);
        return text;
    }
    return formattedText(m_editFormat.isEmpty() ? QString() : m_editFormat);
}

void Field::setText(const QString &text)
{
    // With a handler installed nothing is written here; storing the value is up to the handler.
    if (onSetText)
        onSetText(*this, text);
    else
        setAsString(text);
}

rtl::Variant Field::oldValue() const
{
    const RecordId original = m_dataSet ? m_dataSet->originalRecord() : InvalidRecord;
    // Called only for its checks: the result is dropped, but a detached field throws here instead
    // of returning null.
    currentRecord();
    return original == InvalidRecord ? rtl::Variant::null()
                                     : m_dataSet->recordValue(original, this);
}

rtl::Variant Field::newValue() const
{
    // Must run before the next line, since it is what guarantees that m_dataSet is not null.
    const RecordId record = currentRecord();
    const RecordId original = m_dataSet->originalRecord();
    if (record == InvalidRecord)
        return rtl::Variant();
    // An unchanged column returns an empty variant, which differs from a null one, so a caller can
    // tell "not changed" from "changed to null".
    if (original != InvalidRecord && m_dataSet->recordStore().sameValue(original, m_column, record))
        return rtl::Variant();
    return m_dataSet->recordValue(record, this);
}

bool Field::canModify() const
{
    return !m_readOnly && m_kind == FieldKind::Data && m_dataSet && m_dataSet->canModify();
}

void Field::checkRequired() const
{
    // Read-only and non-Data fields are exempt. isNull() comes last because it needs an attached
    // field and a current record.
    if (m_required && !m_readOnly && m_kind == FieldKind::Data && isNull())
        throw rtl::DatabaseError(
            QStringLiteral("El campo '%1' debe tener un valor").arg(displayLabel()));
}

} // namespace db
