// Storage of the variant: the type tag and the value in place, arrays shared
// until written.
#include "rtl/Variant.h"

#include "VariantErrors.h"
#include "rtl/Exception.h"

#include <QDebug>
#include <QList>
#include <QSharedData>
#include <cstring>
#include <limits>

namespace rtl
{

// Payload of an array variant, reference counted through QSharedData. Copies of the variant point
// to the same object until one of them reaches it through a non-const pointer, which detaches it.
// The element for index low is items[0].
struct VariantArray : QSharedData {
    int low = 0;
    QList<Variant> items;
};

Variant::Variant() noexcept : m_type(VarType::Empty), m_int(0) {}
Variant Variant::null()
{
    return Variant(VarType::Null);
}

// Booleans and singles fill part of the storage: the rest is zeroed first,
// so copies never read undefined bytes.
Variant::Variant(bool value) : Variant(VarType::Boolean)
{
    m_bool = value;
}
// Integers are widened to 64 bits by their own signedness, and the tag alone remembers the
// original width.
Variant::Variant(qint8 value) : m_type(VarType::ShortInt), m_int(value) {}
Variant::Variant(quint8 value) : m_type(VarType::Byte), m_uint(value) {}
Variant::Variant(qint16 value) : m_type(VarType::SmallInt), m_int(value) {}
Variant::Variant(quint16 value) : m_type(VarType::Word), m_uint(value) {}
Variant::Variant(int value) : m_type(VarType::Integer), m_int(value) {}
Variant::Variant(unsigned value) : m_type(VarType::LongWord), m_uint(value) {}
// long and qint64 are distinct C++ types even where both have 64 bits, so each needs its own
// overload to keep calls unambiguous.
Variant::Variant(long value) : m_type(VarType::Int64), m_int(value) {}
Variant::Variant(unsigned long value) : m_type(VarType::UInt64), m_uint(value) {}
Variant::Variant(qint64 value) : m_type(VarType::Int64), m_int(value) {}
Variant::Variant(quint64 value) : m_type(VarType::UInt64), m_uint(value) {}
Variant::Variant(float value) : Variant(VarType::Single)
{
    m_single = value;
}
Variant::Variant(double value) : m_type(VarType::Double), m_double(value) {}
// Kept as the scaled integer, not as a double, so no digits are lost; only the tag tells it from
// an Int64.
Variant::Variant(Currency value) : m_type(VarType::Currency), m_int(value.scaled) {}
Variant::Variant(DateTime value) : m_type(VarType::Date), m_double(value.value()) {}
Variant::Variant(const QString &value) : m_type(VarType::String), m_string(value) {}
Variant::Variant(QString &&value) : m_type(VarType::String), m_string(std::move(value)) {}
// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a standard conversion and ranks above building a QString.
Variant::Variant(const char *utf8) : m_type(VarType::String), m_string(QString::fromUtf8(utf8)) {}
Variant::Variant(QChar value) : m_type(VarType::String), m_string(value) {}

namespace
{

// The element count of bounds low..high; high = low - 1 is an empty array.
qsizetype checkedCount(int low, int high)
{
    // Counted in 64 bits because the bounds can span more than an int: -2147483648..2147483647
    // gives 4294967296, which is refused. Bounds 5..4 give 0 and pass, 5..3 give -1 and throw.
    const qint64 count = qint64(high) - qint64(low) + 1;
    if (count < 0 || count > std::numeric_limits<int>::max())
        throw VariantError(QStringLiteral("Error al crear la variante o la matriz"));
    return qsizetype(count);
}

} // namespace

Variant Variant::array(int low, int high)
{
    const qsizetype count = checkedCount(low, high);
    Variant result(VarType::Array);
    auto *data = new VariantArray;
    data->low = low;
    data->items.resize(count);
    // The storage is shared by several member types, so the pointer has to be constructed in place
    // before use; it takes over the new object and holds its first reference.
    new (&result.m_array) QSharedDataPointer<VariantArray>(data);
    return result;
}

Variant Variant::arrayOf(std::initializer_list<Variant> elements)
{
    // Three elements give bounds 0..2, and an empty list gives 0..-1, the empty array.
    Variant result = array(0, int(elements.size()) - 1);
    std::copy(elements.begin(), elements.end(), result.m_array->items.begin());
    return result;
}

Variant::Variant(const Variant &other) : m_type(VarType::Empty), m_int(0)
{
    copyFrom(other);
}
Variant::Variant(Variant &&other) noexcept : m_type(VarType::Empty), m_int(0)
{
    moveFrom(other);
}

Variant &Variant::operator=(const Variant &other)
{
    if (this != &other) {
        // The copy is complete before the old value is released. This keeps an assignment such as
        // v = v.at(0) valid, where other lives inside the array that is about to go.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant &Variant::operator=(Variant &&other) noexcept
{
    // Without this check a self-move would destroy the value before moving it.
    if (this != &other) {
        destroy();
        moveFrom(other);
    }
    return *this;
}

Variant::~Variant()
{
    destroy();
}

void Variant::swap(Variant &other) noexcept
{
    // Each move leaves its source Empty, which is the state moveFrom expects of its target, so the
    // three steps need no destroy in between.
    Variant held(std::move(other));
    other.moveFrom(*this);
    moveFrom(held);
}

void Variant::clear() noexcept
{
    destroy();
}

void Variant::destroy() noexcept
{
    // Strings and array pointers built in the shared storage get no automatic destructor call, so
    // the tag decides which one to run. Resetting to Empty makes a repeated call harmless, as when
    // clear is followed by the destructor.
    if (m_type == VarType::String)
        m_string.~QString();
    else if (m_type == VarType::Array)
        m_array.~QSharedDataPointer<VariantArray>();
    m_type = VarType::Empty;
    m_int = 0;
}

// Expects this to hold nothing (Empty).
void Variant::copyFrom(const Variant &other)
{
    if (other.m_type == VarType::String)
        new (&m_string) QString(other.m_string);
    else if (other.m_type == VarType::Array)
        new (&m_array) QSharedDataPointer<VariantArray>(other.m_array);
    else
        std::memcpy(&m_int, &other.m_int, sizeof m_int); // every scalar fits the first 8 bytes
    // The tag changes only once the value stands, so destroy never meets a tag whose object was
    // not built.
    m_type = other.m_type;
}

// Expects this to hold nothing (Empty); leaves other Empty.
void Variant::moveFrom(Variant &other) noexcept
{
    if (other.m_type == VarType::String)
        new (&m_string) QString(std::move(other.m_string));
    else if (other.m_type == VarType::Array)
        new (&m_array) QSharedDataPointer<VariantArray>(std::move(other.m_array));
    else
        std::memcpy(&m_int, &other.m_int, sizeof m_int);
    m_type = other.m_type;
    // A moved-from QString or pointer is still a live object; destroy ends it and resets the tag.
    other.destroy();
}

int Variant::arrayLow() const
{
    if (!isArray())
        raiseNotArray();
    return m_array->low;
}

int Variant::arrayHigh() const
{
    // For an empty array this is low - 1, so a loop from arrayLow to arrayHigh runs zero times.
    return arrayLow() + arrayCount() - 1;
}

int Variant::arrayCount() const
{
    if (!isArray())
        raiseNotArray();
    return int(m_array->items.size());
}

void Variant::arrayRedim(int high)
{
    // arrayLow also raises the error for a variant that is no array, before m_array is touched.
    // The low bound stays: 1..3 with high 5 becomes five elements, the new ones Empty, and a
    // smaller high drops elements from the end.
    const qsizetype count = checkedCount(arrayLow(), high);
    m_array->items.resize(count);
}

const Variant &Variant::at(int index) const
{
    if (!isArray())
        raiseNotArray();
    // The difference is taken in 64 bits, since index 2147483647 with low -1 would overflow an
    // int. With low 3, index 5 gives offset 2.
    const qint64 offset = qint64(index) - m_array->low;
    if (offset < 0 || offset >= m_array->items.size())
        raiseIndexOutOfBounds();
    return m_array->items.at(offset);
}

Variant &Variant::operator[](int index)
{
    at(index); // checks
    // Non-const access detaches a shared array first, so writing through the returned reference
    // leaves other copies of the variant unchanged. The check runs before that, so a bad index
    // causes no copy.
    return m_array->items[qint64(index) - m_array->low];
}

QString Variant::typeName() const
{
    return typeName(m_type);
}

QString Variant::typeName(VarType type)
{
    switch (type) {
    case VarType::Empty:
        return QStringLiteral("Empty");
    case VarType::Null:
        return QStringLiteral("Null");
    case VarType::SmallInt:
        return QStringLiteral("SmallInt");
    case VarType::Integer:
        return QStringLiteral("Integer");
    case VarType::Single:
        return QStringLiteral("Single");
    case VarType::Double:
        return QStringLiteral("Double");
    case VarType::Currency:
        return QStringLiteral("Currency");
    case VarType::Date:
        return QStringLiteral("Date");
    case VarType::String:
        return QStringLiteral("String");
    case VarType::Boolean:
        return QStringLiteral("Boolean");
    case VarType::ShortInt:
        return QStringLiteral("ShortInt");
    case VarType::Byte:
        return QStringLiteral("Byte");
    case VarType::Word:
        return QStringLiteral("Word");
    case VarType::LongWord:
        return QStringLiteral("LongWord");
    case VarType::Int64:
        return QStringLiteral("Int64");
    case VarType::UInt64:
        return QStringLiteral("UInt64");
    case VarType::Array:
        return QStringLiteral("Array");
    }
    // Reached only by a value outside the enumerators above; with no default label, the compiler
    // can warn when a new one lacks a case.
    return QStringLiteral("Unknown");
}

QDebug operator<<(QDebug debug, const Variant &value)
{
    // Restores the caller's spacing and quoting settings on return, since nospace changes the
    // stream itself.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Variant(" << value.typeName().toUtf8().constData();
    if (value.isArray()) {
        debug << ' ' << value.arrayLow() << ".." << value.arrayHigh() << ":";
        // Elements go through this same operator, so nested arrays print recursively: an array of
        // 1 and an Empty reads Variant(Array 0..1: Variant(Integer, 1) Variant(Empty)).
        for (int i = value.arrayLow(); i <= value.arrayHigh(); ++i)
            debug << ' ' << value.at(i);
    } else if (value.type() == VarType::String) {
        // Passed as a QString so that QDebug puts it in quotes; the branch below passes plain
        // characters, which print bare.
        debug << ", " << value.toString();
    } else if (!varIsEmptyOrNull(value)) {
        debug << ", " << value.toString().toUtf8().constData();
    }
    debug << ')';
    return debug;
}

} // namespace rtl
