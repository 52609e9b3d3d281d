/*
 * Holds named, typed values for SQL statements and finds the parameters in the statement text.
 * `parse` scans the SQL, replaces each `:name` with `?` and lists the names in order; `parseSql`
 * turns that list into one parameter per distinct name, keeping those already present. Lookups
 * ignore case and use an index from case-folded name to position, which has to be kept in step
 * with the item list whenever items are added or cleared.
 */
#include "db/Params.h"

#include "rtl/Exception.h"

#include <algorithm>

namespace db
{

namespace
{

FieldType fieldTypeOf(rtl::VarType type)
{
    switch (type) {
    case rtl::VarType::SmallInt:
        return FieldType::SmallInt;
    case rtl::VarType::Integer:
        return FieldType::Integer;
    case rtl::VarType::Single:
        return FieldType::Single;
    case rtl::VarType::Double:
        return FieldType::Float;
    case rtl::VarType::Currency:
        return FieldType::Currency;
    case rtl::VarType::Date:
        return FieldType::DateTime;
    case rtl::VarType::String:
        return FieldType::String;
    case rtl::VarType::Boolean:
        return FieldType::Boolean;
    case rtl::VarType::ShortInt:
        return FieldType::ShortInt;
    case rtl::VarType::Byte:
        return FieldType::Byte;
    case rtl::VarType::Word:
        return FieldType::Word;
    case rtl::VarType::LongWord:
        return FieldType::LongWord;
    case rtl::VarType::Int64:
    case rtl::VarType::UInt64:
        return FieldType::LargeInt;
    // These carry no usable type, so the parameter stays Unknown and a later value can still
    // decide it.
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
    case rtl::VarType::Array:
        break;
    }
    return FieldType::Unknown;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

Param::Param(const QString &name, FieldType dataType, ParamDirection direction)
    : m_name(name), m_dataType(dataType), m_direction(direction)
{
}

bool Param::isInput() const
{
    // An Unknown direction counts as input, and InputOutput satisfies both this test and isOutput.
    return m_direction == ParamDirection::Input || m_direction == ParamDirection::InputOutput ||
           m_direction == ParamDirection::Unknown;
}

bool Param::isOutput() const
{
    return m_direction == ParamDirection::Output || m_direction == ParamDirection::InputOutput ||
           m_direction == ParamDirection::Result;
}

bool Param::isNull() const
{
    // Empty and null variants are treated alike; the numeric, Boolean and date getters then return
    // a zero or default value.
    return m_value.isNull() || m_value.isEmpty();
}

void Param::clear()
{
    // Only the value goes; the data type stays for the next one.
    m_value = rtl::Variant();
}

void Param::setValue(const rtl::Variant &value)
{
    m_value = value;
    // The type is inferred only while it is Unknown. A first Double makes it Float, and a string
    // assigned later leaves it Float. The setAs methods, by contrast, always replace the type.
    if (m_dataType == FieldType::Unknown)
        m_dataType = fieldTypeOf(value.type());
}

QString Param::asString() const
{
    return rtl::varToStr(m_value);
}

void Param::setAsString(const QString &value)
{
    m_dataType = FieldType::String;
    m_value = value;
}

qint16 Param::asSmallInt() const
{
    return isNull() ? qint16(0) : m_value.toInt16();
}

void Param::setAsSmallInt(qint16 value)
{
    m_dataType = FieldType::SmallInt;
    m_value = value;
}

int Param::asInteger() const
{
    return isNull() ? 0 : m_value.toInt();
}

void Param::setAsInteger(int value)
{
    m_dataType = FieldType::Integer;
    m_value = value;
}

qint64 Param::asLargeInt() const
{
    return isNull() ? 0 : m_value.toInt64();
}

void Param::setAsLargeInt(qint64 value)
{
    m_dataType = FieldType::LargeInt;
    m_value = value;
}

double Param::asFloat() const
{
    return isNull() ? 0.0 : m_value.toDouble();
}

void Param::setAsFloat(double value)
{
    m_dataType = FieldType::Float;
    m_value = value;
}

rtl::Currency Param::asCurrency() const
{
    return isNull() ? rtl::Currency{} : m_value.toCurrency();
}

void Param::setAsCurrency(rtl::Currency value)
{
    m_dataType = FieldType::Currency;
    m_value = value;
}

bool Param::asBoolean() const
{
    return isNull() ? false : m_value.toBool();
}

void Param::setAsBoolean(bool value)
{
    m_dataType = FieldType::Boolean;
    m_value = value;
}

rtl::DateTime Param::asDate() const
{
    return asDateTime().datePart();
}

void Param::setAsDate(rtl::DateTime value)
{
    m_dataType = FieldType::Date;
    // The time is cut off before storing, so the value itself carries only the date; setAsTime
    // does the reverse.
    m_value = value.datePart();
}

rtl::DateTime Param::asDateTime() const
{
    return isNull() ? rtl::DateTime() : m_value.toDateTime();
}

void Param::setAsDateTime(rtl::DateTime value)
{
    m_dataType = FieldType::DateTime;
    m_value = value;
}

rtl::DateTime Param::asTime() const
{
    return asDateTime().timePart();
}

void Param::setAsTime(rtl::DateTime value)
{
    m_dataType = FieldType::Time;
    m_value = value.timePart();
}

bool Param::operator==(const Param &other) const
{
    // Variant types are compared as well as values, so an integer 1 and a double 1.0 differ. Names
    // must match in case here, unlike in lookups.
    return m_name == other.m_name && m_dataType == other.m_dataType &&
           m_direction == other.m_direction && m_value.type() == other.m_value.type() &&
           m_value == other.m_value;
}

int Params::indexOf(const QString &name) const
{
    const auto sameName = [&name](const Param &param) {
        return param.name().compare(name, Qt::CaseInsensitive) == 0;
    };
    const auto indexed = m_index.constFind(name.toCaseFolded());
    // The hit is checked against the name the item has now. If that fails, or the key is absent,
    // the linear search below decides.
    if (indexed != m_index.constEnd() && sameName(m_items.at(*indexed)))
        return *indexed;
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(), sameName);
    return found == m_items.cend() ? -1 : int(found - m_items.cbegin());
}

Param *Params::findParam(const QString &name)
{
    const int index = indexOf(name);
    // The pointer leads into m_items, so adding or clearing parameters can invalidate it.
    return index < 0 ? nullptr : &m_items[index];
}

const Param *Params::findParam(const QString &name) const
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : &m_items.at(index);
}

Param &Params::paramByName(const QString &name)
{
    if (Param *param = findParam(name))
        return *param;
    throw rtl::DatabaseError(QStringLiteral("No se encontró el parámetro '%1'").arg(name));
}

const Param &Params::paramByName(const QString &name) const
{
    return const_cast<Params *>(this)->paramByName(name);
}

Param &Params::createParam(FieldType type, const QString &name, ParamDirection direction)
{
    m_items.append(Param(name, type, direction));
    indexLast();
    // The reference is good only until the list changes again.
    return m_items.last();
}

void Params::add(const Param &param)
{
    m_items.append(param);
    indexLast();
}

void Params::clear()
{
    m_items.clear();
    m_index.clear();
}

void Params::indexLast()
{
    const QString key = m_items.last().name().toCaseFolded();
    // The first of several equal names keeps the entry, so the index agrees with a front-to-back
    // search.
    if (!m_index.contains(key))
        m_index.insert(key, int(m_items.size() - 1));
}

// Rebuilds the list from the statement while keeping type, direction and value of names that are
// still used. With b = 5 present, ":a, :b, :A" gives a new `a` and the old `b` with 5; names no
// longer in the text are dropped.
void Params::parseSql(const QString &sql)
{
    Params parsed;
    for (const QString &name : parse(sql).names) {
        // `parsed` is only added to, so its index holds every name in it: a
        // new name needs no reading of the whole list (a statement of
        // thousands of parameters would read it once per name).
        if (parsed.m_index.contains(name.toCaseFolded()))
            continue;
        // Looks in the old list, which stays intact until the final assignment.
        const Param *previous = findParam(name);
        parsed.add(previous ? *previous : Param(name));
    }
    *this = std::move(parsed);
}

void Params::assignValues(const Params &other)
{
    for (const Param &source : other) {
        if (Param *target = findParam(source.name())) {
            // Type before value: setValue then infers a type only if the source's own type is
            // Unknown. Direction is not copied, and names without a match on either side are left
            // alone.
            target->setDataType(source.dataType());
            target->setValue(source.value());
        }
    }
}

// One pass over the text. "id = :id AND t = ':x'" gives the text "id = ? AND t = ':x'" and the
// single name "id". A name used twice is listed twice, so the names match the added question marks
// one for one.
ParsedSql Params::parse(const QString &sql)
{
    ParsedSql result;
    result.positionalText.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        // Copies from i and moves i to `end`, so each branch must pass an end beyond i or the loop
        // would not advance.
        result.positionalText.append(QStringView(sql).mid(i, end - i));
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted literal or name; a doubled quote stays inside.
            qsizetype end = i + 1;
            while (end < n) {
                if (sql[end] == c) {
                    // In 'it''s' the pair in the middle is skipped as one, and only the last quote
                    // closes the literal. An unclosed literal runs to the end of the text.
                    if (end + 1 < n && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            copyUntil(end);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype lineEnd = sql.indexOf(u'\n', i);
            // The line break is left for the next turn, which copies it as an ordinary character.
            copyUntil(lineEnd < 0 ? n : lineEnd);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(close < 0 ? n : close + 2);
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // Both colons are copied together; otherwise the second one in "x::int" would start a
            // parameter named "int".
            copyUntil(i + 2);
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql[end]))
                ++end;
            // For ":id" at i = 0, end is 3, so two characters are taken from position 1 and the
            // colon is left out.
            result.names.append(sql.mid(i + 1, end - i - 1));
            result.positionalText.append(u'?');
            i = end;
        } else {
            // Also takes a colon that starts no name, as in "10:30", since a digit cannot begin
            // one.
            copyUntil(i + 1);
        }
    }
    return result;
}

} // namespace db
