#pragma once
// Column descriptions: the data types a field can hold and the definition of
// one column as data packets, providers and client data sets exchange it.

#include "db/DbExport.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>

namespace db
{
Q_NAMESPACE_EXPORT(LURIEN_DB_EXPORT)

enum class FieldType {
    Unknown,
    String,     // 8-bit text of a maximum size (fixed or variable length)
    WideString, // Unicode text of a maximum size
    ShortInt,   // signed 8-bit
    Byte,       // unsigned 8-bit
    SmallInt,   // signed 16-bit
    Word,       // unsigned 16-bit
    Integer,    // signed 32-bit
    LongWord,   // unsigned 32-bit
    LargeInt,   // signed 64-bit
    AutoInc,    // 32-bit, generated
    Single,
    Float,
    Currency, // fixed point, four decimals
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,     // long 8-bit text
    WideMemo, // long Unicode text
    Blob,
    Graphic,
};
Q_ENUM_NS(FieldType)

// Where a field's value comes from.
enum class FieldKind { Data, Calculated, Lookup };
Q_ENUM_NS(FieldKind)

// How values of a type are held in a record.
enum class StorageClass { Integer, Float, Currency, Text, Bytes };

LURIEN_DB_EXPORT StorageClass storageClass(FieldType type);
LURIEN_DB_EXPORT bool isTextType(FieldType type);       // String, WideString, Memo, WideMemo
LURIEN_DB_EXPORT bool isIntegerType(FieldType type);    // ShortInt .. AutoInc
LURIEN_DB_EXPORT bool isFloatType(FieldType type);      // Single, Float, Currency
LURIEN_DB_EXPORT bool isDateTimeType(FieldType type);   // Date, Time, DateTime
LURIEN_DB_EXPORT bool isBlobType(FieldType type);       // Memo, WideMemo, Blob, Graphic
LURIEN_DB_EXPORT QString fieldTypeName(FieldType type); // "String", "Integer", ... for messages

// What a provider does with a column when it writes changes back.
enum class ProviderFlag {
    InUpdate = 0x1, // written by inserts and updates
    InWhere = 0x2,  // locates the row when every column does
    InKey = 0x4,    // locates the row when only key columns do
    Hidden = 0x8,   // travels to the provider but is not shown
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

inline constexpr ProviderFlags defaultProviderFlags{ProviderFlag::InUpdate | ProviderFlag::InWhere};

// Who gives a new record its value of a column.
enum class AutoGenerateValue {
    None,    // the program
    AutoInc, // the data set counts (locally) and the database generates
    Default, // the database's default
};
Q_ENUM_NS(AutoGenerateValue)

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;       // characters of a String/WideString; 0 for the others
    bool fixed = false; // fixed-length (CHAR) text
    bool required = false;
    bool readOnly = false;
    ProviderFlags providerFlags = defaultProviderFlags;
    AutoGenerateValue autoGenerate = AutoGenerateValue::None;

    bool operator==(const FieldDef &) const = default;
};

using FieldDefs = QList<FieldDef>;

// Index of the definition named `name` (case-insensitive), or -1.
int indexOfFieldDef(const FieldDefs &defs, const QString &name);

} // namespace db
