/*
 * Sorts field types into storage classes and families, and looks up type names and field
 * definitions. Several functions depend on the order of the FieldType enumerators, so a new type
 * must be placed with care.
 */
#include "db/FieldDef.h"

namespace db
{

StorageClass storageClass(FieldType type)
{
    switch (type) {
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::SmallInt:
    case FieldType::Word:
    case FieldType::Integer:
    case FieldType::LongWord:
    case FieldType::LargeInt:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        return StorageClass::Integer;
    case FieldType::Single:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return StorageClass::Float;
    case FieldType::Currency:
        return StorageClass::Currency;
    case FieldType::Blob:
    case FieldType::Graphic:
        return StorageClass::Bytes;
    // These share the Text result after the switch. With no default label, a compiler that checks
    // enum switches can point out a type that was left out.
    case FieldType::Unknown:
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
        break;
    }
    return StorageClass::Text;
}

bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::WideString || type == FieldType::Memo ||
           type == FieldType::WideMemo;
}

bool isIntegerType(FieldType type)
{
    // A range test: it needs the integer types to stay contiguous from ShortInt to AutoInc.
    // Boolean lies outside, though storageClass stores it as Integer.
    return type >= FieldType::ShortInt && type <= FieldType::AutoInc;
}

bool isFloatType(FieldType type)
{
    // Currency counts as a float type here, yet has a storage class of its own.
    return type == FieldType::Single || type == FieldType::Float || type == FieldType::Currency;
}

bool isDateTimeType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

bool isBlobType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::WideMemo || type == FieldType::Blob ||
           type == FieldType::Graphic;
}

QString fieldTypeName(FieldType type)
{
    // Indexed by the enumerator's value, so the names must keep the exact order of FieldType and
    // grow along with it.
    static const char *const names[] = {
        "Unknown",  "String",   "WideString", "ShortInt", "Byte",  "SmallInt", "Word",    "Integer",
        "LongWord", "LargeInt", "AutoInc",    "Single",   "Float", "Currency", "Boolean", "Date",
        "Time",     "DateTime", "Memo",       "WideMemo", "Blob",  "Graphic",
    };
    return QString::fromLatin1(names[int(type)]);
}

// Ignores case; with duplicate names the first one wins, and -1 means not found.
int indexOfFieldDef(const FieldDefs &defs, const QString &name)
{
    for (int i = 0; i < defs.size(); ++i) {
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace db
