/*
 * Translates between rtl variants and the QVariants that QtSql binds and fetches, led by the field
 * type in both directions. toSqlValue sends dates and times out as ISO text of fixed width. On the
 * way back fromSqlValue hands them to readDateTime, which takes Qt's date types, plain numbers or
 * text that parseIsoDateTime can read.
 */
#include "SqlValues.h"

#include "rtl/Exception.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace db::detail
{

namespace
{

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Gives the null a type that fits the column. Dates and times get a null string, since their
// values are bound as text.
QVariant nullOf(FieldType type)
{
    switch (storageClass(type)) {
    case StorageClass::Integer:
        return QVariant(QMetaType::fromType<qlonglong>());
    case StorageClass::Float:
    case StorageClass::Currency:
        return isDateTimeType(type) ? QVariant(QMetaType::fromType<QString>())
                                    : QVariant(QMetaType::fromType<double>());
    case StorageClass::Bytes:
        return QVariant(QMetaType::fromType<QByteArray>());
    case StorageClass::Text:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

// Serves columns of Unknown type, where only the variant's own type can decide the form.
QVariant byVariantType(const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Boolean:
        return value.toBool();
    case rtl::VarType::Single:
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
        return value.toDouble();
    case rtl::VarType::Date:
        return isoDateTimeText(value.toDateTime());
    case rtl::VarType::String:
        return value.toString();
    // Values above 9223372036854775807 don't fit the signed type the default branch uses.
    case rtl::VarType::UInt64:
        return QVariant::fromValue(value.toUInt64());
    default:
        return QVariant::fromValue(qlonglong(value.toInt64()));
    }
}

rtl::DateTime readDateTime(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return rtl::DateTime::fromQDate(value.toDate());
    case QMetaType::QDateTime:
        return rtl::DateTime::fromQDateTime(value.toDateTime());
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return rtl::DateTime::encodeTime(t.hour(), t.minute(), t.second(), t.msec());
    }
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        // A number is taken as the DateTime's own value, days with the time of day as the
        // fraction.
        return rtl::DateTime(value.toDouble());
    default:
        break;
    }
    rtl::DateTime result;
    const QString text = value.toString();
    if (!parseIsoDateTime(text, result))
        throw rtl::ConversionError(QStringLiteral("'%1' no es una fecha y hora válida").arg(text));
    return result;
}

} // namespace

QString isoDateText(rtl::DateTime value)
{
    int y = 0, m = 0, d = 0;
    value.decodeDate(y, m, d);
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(twoDigits(m), twoDigits(d));
}

QString isoTimeText(rtl::DateTime value)
{
    int h = 0, n = 0, s = 0, ms = 0;
    value.decodeTime(h, n, s, ms);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(twoDigits(h), twoDigits(n), twoDigits(s))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

// Gives for example "2024-03-05 07:08:09.045". The zero padding makes text order equal time order
// for four-digit years.
QString isoDateTimeText(rtl::DateTime value)
{
    return isoDateText(value) + QLatin1Char(' ') + isoTimeText(value);
}

// Accepts a date, a time or both with a T or blank between them, and leaves `out` untouched on
// failure. A date alone means midnight; a time alone gets day 0.
bool parseIsoDateTime(const QString &text, rtl::DateTime &out)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{2})-(\d{2}))?(?:(?:^|[T ])(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Both parts are optional in the pattern, so blank text matches it and has to be refused here.
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(4) == 0))
        return false;
    rtl::DateTime date(0), time(0);
    if (match.capturedLength(1) &&
        !rtl::DateTime::tryEncodeDate(match.captured(1).toInt(), match.captured(2).toInt(),
                                      match.captured(3).toInt(), date))
        return false;
    if (match.capturedLength(4)) {
        // The fraction is cut or padded to three digits: .5 gives 500 and .123456 gives 123.
        const int ms =
            match.capturedLength(7) ? match.captured(7).left(3).leftJustified(3, '0').toInt() : 0;
        if (!rtl::DateTime::tryEncodeTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                          match.captured(6).toInt(), ms, time))
            return false;
    }
    // In a negative value the time counts away from zero: day -2 at 06:00 is -2 - 0.25 = -2.25,
    // not -1.75.
    out = rtl::DateTime(date.value() + (date.value() < 0 ? -time.value() : time.value()));
    return true;
}

QVariant toSqlValue(const rtl::Variant &value, FieldType type)
{
    if (value.isNull() || value.isEmpty())
        return nullOf(type);
    // These types come before the storage classes because a date would otherwise go out as a plain
    // number and a Boolean as an integer.
    switch (type) {
    case FieldType::Unknown:
        return byVariantType(value);
    case FieldType::Date:
        return isoDateText(value.toDateTime());
    case FieldType::Time:
        return isoTimeText(value.toDateTime());
    case FieldType::DateTime:
        return isoDateTimeText(value.toDateTime());
    case FieldType::Boolean:
        return value.toBool();
    default:
        break;
    }
    switch (storageClass(type)) {
    case StorageClass::Integer:
        return QVariant::fromValue(qlonglong(value.toInt64()));
    case StorageClass::Float:
    case StorageClass::Currency:
        return value.toDouble();
    default:
        return value.toString();
    }
}

rtl::Variant fromSqlValue(const QVariant &value, FieldType type, bool trimTrailingBlanks)
{
    if (value.isNull())
        return rtl::Variant::null();
    if (isDateTimeType(type)) {
        const rtl::DateTime dt = readDateTime(value);
        return type == FieldType::Date ? rtl::Variant(dt.datePart()) : rtl::Variant(dt);
    }
    // Picked out first, as the storage classes below would return a Boolean as an integer and a
    // Currency as text.
    switch (type) {
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::Currency:
        return rtl::Currency::fromDouble(value.toDouble());
    default:
        break;
    }
    switch (storageClass(type)) {
    case StorageClass::Integer:
        return qint64(value.toLongLong());
    case StorageClass::Float:
        return value.toDouble();
    default:
        break;
    }
    QString text = value.toString();
    if (trimTrailingBlanks) {
        // Only blanks are dropped, not tabs or newlines. A text of nothing but blanks becomes
        // empty, not null.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
    }
    return text;
}

} // namespace db::detail
