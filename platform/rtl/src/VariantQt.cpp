// Bridges between the platform's variant and Qt's.
#include "rtl/Variant.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>
#include <QVariantList>

namespace rtl
{

// Switches on the type tag and reads only the member that goes with it. The integer types share
// m_int or m_uint, so the narrow ones are cast back to their own width to keep a distinct Qt
// metatype.
QVariant Variant::toQVariant() const
{
    switch (m_type) {
    case VarType::Empty:
        return QVariant();
    case VarType::Null:
        // A QVariant holding nullptr is valid but null, which keeps Null apart from the invalid
        // QVariant used for Empty.
        return QVariant::fromValue(nullptr);
    case VarType::Boolean:
        return QVariant(m_bool);
    case VarType::ShortInt:
        return QVariant::fromValue(qint8(m_int));
    case VarType::SmallInt:
        return QVariant::fromValue(qint16(m_int));
    case VarType::Integer:
        return QVariant(int(m_int));
    case VarType::Int64:
        return QVariant(qint64(m_int));
    case VarType::Byte:
        return QVariant::fromValue(quint8(m_uint));
    case VarType::Word:
        return QVariant::fromValue(quint16(m_uint));
    case VarType::LongWord:
        return QVariant(uint(m_uint));
    case VarType::UInt64:
        return QVariant(quint64(m_uint));
    case VarType::Single:
        return QVariant(m_single);
    case VarType::Double:
        return QVariant(m_double);
    case VarType::Currency:
        // The Currency type is lost here: fromQVariant sees a plain double and takes its Double
        // case.
        return QVariant(Currency{m_int}.toDouble());
    case VarType::Date:
        return QVariant(DateTime(m_double).toQDateTime());
    case VarType::String:
        return QVariant(m_string);
    case VarType::Array: {
        QVariantList list;
        list.reserve(arrayCount());
        // The list counts from 0, so the lower bound is lost: an array from 1 to 3 fills positions
        // 0 to 2 and would come back with bounds 0 to 2. Nested arrays are converted by the
        // recursion.
        for (int i = arrayLow(); i <= arrayHigh(); ++i)
            list.append(at(i).toQVariant());
        return list;
    }
    }
    return QVariant();
}

Variant Variant::fromQVariant(const QVariant &value)
{
    // Validity must be tested before isNull(), because an invalid QVariant is null as well and
    // Empty would come back as Null.
    if (!value.isValid())
        return Variant();
    // A QVariant that has a type but no value also ends here, so its type is not kept.
    if (value.isNull())
        return null();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::SChar:
    case QMetaType::Char:
        return Variant(qint8(value.toInt()));
    case QMetaType::UChar:
        return Variant(quint8(value.toUInt()));
    case QMetaType::Short:
        return Variant(qint16(value.toInt()));
    case QMetaType::UShort:
        return Variant(quint16(value.toUInt()));
    case QMetaType::Int:
        return Variant(value.toInt());
    case QMetaType::UInt:
        return Variant(value.toUInt());
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Variant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Variant(value.toULongLong());
    case QMetaType::Float:
        return Variant(value.toFloat());
    case QMetaType::Double:
        return Variant(value.toDouble());
    case QMetaType::QDate:
        return Variant(DateTime::fromQDate(value.toDate()));
    case QMetaType::QDateTime:
        return Variant(DateTime::fromQDateTime(value.toDateTime()));
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return Variant(
            DateTime::encodeTime(time.hour(), time.minute(), time.second(), time.msec()));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        // The upper bound is inclusive: three items give bounds 0 to 2, and an empty list asks for
        // 0 to -1.
        Variant result = array(0, int(list.size()) - 1);
        for (int i = 0; i < list.size(); ++i)
            result[i] = fromQVariant(list.at(i));
        return result;
    }
    // Other types go through their text form; one that QVariant cannot turn into a string becomes
    // an empty string.
    default:
        return Variant(value.toString());
    }
}

} // namespace rtl
