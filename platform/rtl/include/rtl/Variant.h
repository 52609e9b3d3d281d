#pragma once
// The platform's variant: one value of a COM variant type (empty, null,
// signed and unsigned integers of 8 to 64 bits, single, double, currency,
// date, Boolean, text) or a one-dimensional array of variants with bounds.
// Scalars are held in place (no heap); arrays share their elements until one
// copy is changed.
//
// Conversions (toInt(), toString(), asType(), ...):
//  - Empty converts to 0, "", false and the zero date; Null converts to
//    nothing and raises VariantError
//    "No se pudo convertir una variante de tipo (Null) al tipo (Integer)".
//  - Text converts to numbers with the process decimal separator; text that
//    is no number raises the same error, naming String. "True" and "False"
//    (any case) and numbers convert to Boolean.
//  - Boolean true is -1 as a number, as in COM.
//  - Fractions round to the nearest integer, halves to even; a value outside
//    the target's range raises VariantError
//    "Desbordamiento al convertir una variante de tipo (Double) al tipo (SmallInt)".
//  - Arrays convert to no scalar.
//
// Comparisons:
//  - Numbers, dates and Booleans (true = -1) compare by value across types;
//    two Booleans order false before true. Integers compare exactly.
//  - Texts compare with each other exactly (case and accents count, UTF-16
//    order). Text against a number or date is converted to it first (a text
//    that is no number raises VariantError); against a Boolean to Boolean.
//  - Empty equals Empty and compares as 0 or "" against other values.
//  - Null equals Null and nothing else; every ordering (<, <=, >, >=) with a
//    Null operand is false.
//  - Two arrays are equal when their bounds and their elements are equal; an
//    array never equals a scalar; ordering arrays raises VariantError
//    "Operación de variante no válida".

#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/RtlExport.h"

#include <QSharedDataPointer>
#include <QString>
#include <compare>
#include <initializer_list>

class QDebug;
class QVariant;

namespace rtl
{

// COM's variant type numbers.
enum class VarType : quint16 {
    Empty = 0,
    Null = 1,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Boolean = 11,
    ShortInt = 16,
    Byte = 17,
    Word = 18,
    LongWord = 19,
    Int64 = 20,
    UInt64 = 21,
    Array = 0x2000
};

struct VariantArray;

class LURIEN_RTL_EXPORT Variant
{
public:
    Variant() noexcept; // Empty
    static Variant null();

    Variant(bool value);
    Variant(qint8 value);         // ShortInt
    Variant(quint8 value);        // Byte
    Variant(qint16 value);        // SmallInt
    Variant(quint16 value);       // Word
    Variant(int value);           // Integer
    Variant(unsigned value);      // LongWord
    Variant(long value);          // Int64
    Variant(unsigned long value); // UInt64
    Variant(qint64 value);        // Int64
    Variant(quint64 value);       // UInt64
    Variant(float value);         // Single
    Variant(double value);        // Double
    Variant(Currency value);
    Variant(DateTime value); // Date
    Variant(const QString &value);
    Variant(QString &&value);
    Variant(const char *utf8); // String
    Variant(QChar value);      // String of one character
    // No accidental Boolean from a pointer, no number from a char.
    template <typename T> Variant(const T *) = delete;
    Variant(char) = delete;

    // An array low..high of Empty elements; high = low - 1 gives an empty
    // array. VariantError "Error creating variant or safe array" otherwise.
    static Variant array(int low, int high);
    // An array 0..n-1 of the given elements.
    static Variant arrayOf(std::initializer_list<Variant> elements);

    Variant(const Variant &other);
    Variant(Variant &&other) noexcept;
    Variant &operator=(const Variant &other);
    Variant &operator=(Variant &&other) noexcept;
    ~Variant();
    void swap(Variant &other) noexcept;
    void clear() noexcept; // back to Empty

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isArray() const { return m_type == VarType::Array; }

    // Arrays; on a non-array VariantError "La variante no es una matriz", an
    // index outside the bounds VariantError "Índice de variante o de matriz
    // fuera de los límites".
    int arrayLow() const;
    int arrayHigh() const;
    int arrayCount() const;
    // New upper bound; kept elements stay, new ones are Empty.
    void arrayRedim(int high);
    Variant &operator[](int index);
    const Variant &operator[](int index) const { return at(index); }
    const Variant &at(int index) const;

    qint64 toInt64() const;
    quint64 toUInt64() const;
    int toInt() const;
    qint16 toInt16() const;
    double toDouble() const;
    Currency toCurrency() const;
    bool toBool() const;
    QString toString() const;
    DateTime toDateTime() const;
    // The value converted to another type, with the checks of the to...()
    // functions. Empty becomes the target's zero (Empty and Null targets
    // aside); Null converts only to Null; an array only to Array.
    Variant asType(VarType target) const;

    QString typeName() const;
    static QString typeName(VarType type);

    // Bridges to Qt's variant: Empty <-> invalid, Null <-> a null value,
    // Date <-> QDateTime, arrays <-> QVariantList (bounds from 0).
    QVariant toQVariant() const;
    static Variant fromQVariant(const QVariant &value);

    bool operator==(const Variant &other) const;
    std::partial_ordering operator<=>(const Variant &other) const;

private:
    explicit Variant(VarType type) noexcept : m_type(type), m_int(0) {}
    void destroy() noexcept;
    void copyFrom(const Variant &other);
    void moveFrom(Variant &other) noexcept;
    // Conversions naming the requested type in their errors.
    qint64 toBoundedInt(VarType target, qint64 min, qint64 max) const;
    double toDoubleFor(VarType target) const;

    VarType m_type;
    union {
        bool m_bool;
        qint64 m_int;   // the signed integer types, and Currency (scaled)
        quint64 m_uint; // the unsigned integer types
        float m_single;
        double m_double; // Double and Date
        QString m_string;
        QSharedDataPointer<VariantArray> m_array;
    };
};

inline void swap(Variant &a, Variant &b) noexcept
{
    a.swap(b);
}

// The text of a value; Null and Empty give "".
LURIEN_RTL_EXPORT QString varToStr(const Variant &value);
inline bool varIsNull(const Variant &value)
{
    return value.isNull();
}
inline bool varIsEmpty(const Variant &value)
{
    return value.isEmpty();
}
inline bool varIsArray(const Variant &value)
{
    return value.isArray();
}
inline bool varIsEmptyOrNull(const Variant &value)
{
    return value.isEmpty() || value.isNull();
}

LURIEN_RTL_EXPORT QDebug operator<<(QDebug debug, const Variant &value);

} // namespace rtl
