#pragma once
// Statement parameters: a named, typed value with a direction, and the list of
// a statement's parameters, found by name without regard to case and parsed
// from the :NAME placeholders of a statement text.

#include "db/DbExport.h"
#include "db/FieldDef.h"

#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace db
{

enum class ParamDirection { Unknown, Input, Output, InputOutput, Result };

class LURIEN_DB_EXPORT Param
{
public:
    Param() = default;
    explicit Param(const QString &name, FieldType dataType = FieldType::Unknown,
                   ParamDirection direction = ParamDirection::Input);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    FieldType dataType() const { return m_dataType; }
    void setDataType(FieldType type) { m_dataType = type; }
    ParamDirection direction() const { return m_direction; }
    void setDirection(ParamDirection direction) { m_direction = direction; }
    bool isInput() const;  // Input, InputOutput or Unknown
    bool isOutput() const; // Output, InputOutput or Result

    // Null until a value is assigned (Empty counts as null too).
    bool isNull() const;
    void clear();
    const rtl::Variant &value() const { return m_value; }
    // Keeps the data type when it is set; an Unknown type takes the value's.
    void setValue(const rtl::Variant &value);

    // Typed access; each setter also sets the data type, as the platform does.
    QString asString() const;
    void setAsString(const QString &value);
    qint16 asSmallInt() const;
    void setAsSmallInt(qint16 value);
    int asInteger() const;
    void setAsInteger(int value);
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value);
    double asFloat() const;
    void setAsFloat(double value);
    rtl::Currency asCurrency() const;
    void setAsCurrency(rtl::Currency value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    rtl::DateTime asDate() const;
    void setAsDate(rtl::DateTime value);
    rtl::DateTime asDateTime() const;
    void setAsDateTime(rtl::DateTime value);
    rtl::DateTime asTime() const;
    void setAsTime(rtl::DateTime value);

    bool operator==(const Param &) const;

private:
    QString m_name;
    FieldType m_dataType = FieldType::Unknown;
    ParamDirection m_direction = ParamDirection::Input;
    rtl::Variant m_value;
};

// A statement text with its placeholders found: the text with every :NAME
// replaced by "?" and the names in order of appearance (repeats included).
struct ParsedSql {
    QString positionalText;
    QStringList names;
};

class LURIEN_DB_EXPORT Params
{
public:
    Params() = default;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Param &operator[](int index) { return m_items[index]; }
    const Param &operator[](int index) const { return m_items[index]; }
    Param &at(int index) { return m_items[index]; }
    const Param &at(int index) const { return m_items[index]; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Case-insensitive, in constant time; nullptr when missing.
    Param *findParam(const QString &name);
    const Param *findParam(const QString &name) const;
    // Case-insensitive; rtl::DatabaseError "Parameter 'X' not found" when missing.
    Param &paramByName(const QString &name);
    const Param &paramByName(const QString &name) const;
    Param &createParam(FieldType type, const QString &name,
                       ParamDirection direction = ParamDirection::Input);
    void add(const Param &param);
    void clear();

    // Rebuilds the list from the placeholders of `sql`, one parameter per
    // distinct name in order of first appearance; a parameter that was there
    // before keeps its type, direction and value.
    void parseSql(const QString &sql);
    // Copies the values (and types) of the parameters of `other` with the same names.
    void assignValues(const Params &other);

    // The placeholders of a statement text: ":" followed by a letter or "_"
    // and further letters, digits or "_". Nothing inside quoted literals
    // ('...', "...") or comments (-- and /* */) counts, and "::" is no
    // placeholder (PostgreSQL casts).
    static ParsedSql parse(const QString &sql);

    bool operator==(const Params &other) const { return m_items == other.m_items; }

private:
    void indexLast();
    int indexOf(const QString &name) const;

    QList<Param> m_items;
    // The place of the first parameter of each case-folded name. A parameter
    // renamed through the list's references is not in it: a lookup checks
    // the name it finds and falls back to reading the whole list.
    QHash<QString, int> m_index;
};

} // namespace db
