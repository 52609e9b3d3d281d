#include "suitedb/SqlValues.h"

namespace suitedb
{

QVariant dateValue(Dialect dialect, const QDate &date)
{
    if (!date.isValid())
        return nullValue(dialect == Dialect::Sqlite ? QMetaType::QString : QMetaType::QDate);
    if (dialect == Dialect::Sqlite)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date;
}

QVariant timestampValue(Dialect dialect, const QDateTime &moment)
{
    if (!moment.isValid())
        return nullValue(dialect == Dialect::Sqlite ? QMetaType::QString : QMetaType::QDateTime);
    if (dialect == Dialect::Sqlite)
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return moment;
}

QVariant nullValue(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}

} // namespace suitedb
