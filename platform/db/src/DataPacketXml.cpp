// The XML text form of data packets (DATAPACKET layout).

#include "db/DataPacket.h"

#include "rtl/Exception.h"

#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace db
{

namespace
{

// A type or a name may take several rows: Currency is written as "fixed" from its first row, yet
// "r8" with "Money" is read as Currency too. The order of the rows therefore decides what is
// written.
struct TypeName {
    FieldType type;
    const char *fieldType;
    const char *subType; // nullptr: none
};

// Written with the first entry of a type; read by fieldtype and subtype.
const TypeName typeNames[] = {
    {FieldType::ShortInt, "i1", nullptr},
    {FieldType::Byte, "ui1", nullptr},
    {FieldType::SmallInt, "i2", nullptr},
    {FieldType::Word, "ui2", nullptr},
    {FieldType::AutoInc, "i4", "Autoinc"},
    {FieldType::Integer, "i4", nullptr},
    {FieldType::LongWord, "ui4", nullptr},
    {FieldType::LargeInt, "i8", nullptr},
    {FieldType::Single, "r4", nullptr},
    {FieldType::Currency, "fixed", nullptr},
    {FieldType::Currency, "r8", "Money"},
    {FieldType::Float, "r8", nullptr},
    {FieldType::Boolean, "boolean", nullptr},
    {FieldType::Date, "date", nullptr},
    {FieldType::Time, "time", nullptr},
    {FieldType::DateTime, "dateTime", nullptr},
    {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::WideMemo, "bin.hex", "WideText"},
    {FieldType::Graphic, "bin.hex", "Graphics"},
    {FieldType::Blob, "bin.hex", "Binary"},
    {FieldType::WideString, "string.uni", nullptr},
    {FieldType::String, "string", nullptr},
};

// This subtype has no row in typeNames. typeOf finds no match for it and falls back to the plain
// row of "string", while readField compares it separately to set the fixed flag.
const char FixedSubType[] = "FixedChar";

// Reading rejects a bad packet by throwing from here. Being noreturn, it lets typeOf end on this
// call without returning a value.
[[noreturn]] void packetError(const QString &what)
{
    throw rtl::DatabaseError(QStringLiteral("Paquete de datos no válido: ") + what);
}

const TypeName &typeNameOf(FieldType type)
{
    for (const TypeName &name : typeNames) {
        if (name.type == type)
            return name;
    }
    // The String row has to stay last in the table, because a type without a row of its own is
    // written under that name.
    return typeNames[std::size(typeNames) - 1]; // Unknown travels as text
}

// A row whose subtype matches wins over the plain row of the same fieldtype, wherever either
// stands. "i4" with "autoinc" gives AutoInc, since subtypes ignore case; "i4" with no subtype, or
// with one the table lacks, gives Integer. The fieldtype itself must match exactly.
FieldType typeOf(QStringView fieldType, QStringView subType)
{
    const TypeName *plain = nullptr;
    for (const TypeName &name : typeNames) {
        if (fieldType != QLatin1String(name.fieldType))
            continue;
        if (name.subType && subType.compare(QLatin1String(name.subType), Qt::CaseInsensitive) == 0)
            return name.type;
        if (!name.subType && !plain)
            plain = &name;
    }
    if (plain)
        return plain->type;
    // The "bin.hex" rows all carry a subtype, so there is no plain row to fall back on; a missing
    // or unknown subtype is read as raw bytes instead of failing.
    if (fieldType == u"bin.hex")
        return FieldType::Blob;
    packetError(QStringLiteral("tipo de campo desconocido '%1'").arg(fieldType));
}

// Row attribute names must be XML names, and text values must be characters
// XML 1.0 can carry: other characters (and an "_x" that would read as an
// escape) are written as _xHHHH_, one UTF-16 unit each, and read back as
// themselves, so a text travels exactly as the database holds it.
bool isNameChar(const QString &name, qsizetype i)
{
    const QChar c = name[i];
    if (c.isLetter() || c == u'_')
        return true;
    // Digits, dots and hyphens may not begin an XML name, so they pass only after the first
    // position: a column "1A" becomes "_x0031_A", while "A1" stays as it is.
    return i > 0 && (c.isDigit() || c == u'.' || c == u'-');
}

bool isXmlChar(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    // Half of a surrogate pair is no character by itself. Each half passes only beside its
    // partner, so a proper pair is kept and a lone half is escaped.
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i > 0 && text[i - 1].isHighSurrogate();
    return c != 0xFFFE && c != 0xFFFF;
}

bool isHexDigit(QChar c)
{
    // The range test comes first because isxdigit is defined only for values of an unsigned char,
    // and a Latin-1 letter above 0x7F could arrive as a negative char.
    return c.unicode() < 0x80 && isxdigit(c.toLatin1());
}

bool looksLikeEscape(QStringView text, qsizetype i)
{
    // An escape takes seven units, from the underscore at i to the one at i + 6, so the length is
    // tested before any of them is read. Hex digits of either case count, but the "x" must be
    // lower case.
    if (i + 6 >= text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    return std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHexDigit);
}

template <typename Keeps> QString escaped(const QString &text, Keeps keeps)
{
    // A unit stays as it is only if the target allows it and it does not begin something that
    // reads as an escape. The literal text "_x0041_" is written as "_x005F_x0041_": only its first
    // underscore is escaped, and decodeText turns that back into the underscore and copies the
    // rest.
    const auto plain = [&](qsizetype i) { return keeps(text, i) && !looksLikeEscape(text, i); };
    qsizetype i = 0;
    while (i < text.size() && plain(i))
        ++i;
    if (i == text.size())
        return text; // the common case: nothing to escape, nothing copied
    // The units before i have already passed the test, so they are copied in one go and the loop
    // goes on from the first one that needs escaping.
    QString encoded = text.left(i);
    for (; i < text.size(); ++i) {
        if (plain(i))
            encoded.append(text[i]);
        else
            encoded.append(
                QStringLiteral("_x") +
                QStringLiteral("%1").arg(text[i].unicode(), 4, 16, QLatin1Char('0')).toUpper() +
                u'_');
    }
    return encoded;
}

QString encodeName(const QString &name)
{
    const QString encoded = escaped(name, isNameChar);
    // An attribute must have a name, so an empty column name travels as "_". writeFields then sees
    // that it differs from the field's name and adds "fieldname", from which readField gets the
    // empty name back.
    return encoded.isEmpty() ? QStringLiteral("_") : encoded;
}

// The attribute names of the columns: each column's encoded name, and for a
// column whose name an earlier column already took (a select list naming the
// same column of two tables) that name with "_1", "_2"... added, so that no
// row carries an attribute twice; the field keeps its own name.
QStringList attributeNames(const FieldDefs &defs)
{
    QStringList names;
    for (const FieldDef &def : defs)
        names.append(encodeName(def.name));
    // The set starts with the names of all columns, later ones included, so that an added suffix
    // cannot take a name that a later column holds. For ID, ID, ID_1 the second column finds
    // "ID_1" taken and becomes "ID_2", and the third keeps its own name.
    QSet<QString> taken(names.begin(), names.end());
    for (qsizetype i = 1; i < names.size(); ++i) {
        if (!names.first(i).contains(names[i]))
            continue;
        QString unique;
        for (int n = 1; taken.contains(unique = names[i] + u'_' + QString::number(n)); ++n) {
        }
        taken.insert(unique);
        names[i] = unique;
    }
    return names;
}

QString encodeText(const QString &text)
{
    return escaped(text, isXmlChar);
}

QString decodeText(const QString &text)
{
    // An escape cannot occur without "_x", so most texts are returned here without being rebuilt.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (looksLikeEscape(text, i)) {
            decoded.append(QChar(char16_t(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16))));
            // The loop's own increment adds the seventh unit, so reading goes on just behind the
            // closing underscore.
            i += 6;
        } else {
            decoded.append(text[i]);
        }
    }
    return decoded;
}

// Takes an amount in ten-thousandths and writes no more decimals than it needs: 12500 gives
// "1.25", 120000 gives "12" and -5000 gives "-0.5".
QString currencyText(qint64 scaled)
{
    const bool negative = scaled < 0;
    // The lowest qint64 has no positive counterpart, so negating it directly would overflow.
    // Adding one before the negation and one again in the unsigned type gives the right magnitude
    // for it too.
    const quint64 magnitude = negative ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return negative ? u'-' + text : text;
}

qint64 parseCurrency(const QString &text, bool &ok)
{
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // More than four decimals cannot be held in ten-thousandths, so such a text is refused instead
    // of being rounded.
    ok = fraction.size() <= 4;
    if (!ok)
        return 0;
    // Zeros are added on the right to bring the decimals to ten-thousandths: "5" becomes "5000"
    // and "05" becomes "0500".
    fraction = fraction.leftJustified(4, u'0');
    // The sign is taken from the text because the number loses it when the whole part is zero: in
    // "-0.5" the whole part "-0" reads as 0, and only this flag makes the result -5000.
    const bool negative = whole.startsWith(u'-');
    const qint64 units = whole.toLongLong(&ok);
    if (!ok)
        return 0;
    const qint64 decimals = fraction.toLongLong(&ok);
    if (!ok || decimals < 0)
        return 0;
    return units * 10000 + (negative ? -decimals : decimals);
}

QString dateText(rtl::DateTime value)
{
    int y, m, d;
    value.decodeDate(y, m, d);
    return QStringLiteral("%1%2%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// The milliseconds follow the seconds with no separator and always take three digits, so 8:05:03
// and 7 ms is "08:05:03007". parseTime finds the parts by these fixed positions.
QString timeText(rtl::DateTime value)
{
    int h, n, s, ms;
    value.decodeTime(h, n, s, ms);
    return QStringLiteral("%1:%2:%3%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

// Accepts only the eight digits that dateText writes, as in "20240131". The value in out may be
// used only when the result is true.
bool parseDate(QStringView text, rtl::DateTime &out)
{
    bool ok1, ok2, ok3;
    if (text.size() != 8)
        return false;
    const int y = text.mid(0, 4).toInt(&ok1);
    const int m = text.mid(4, 2).toInt(&ok2);
    const int d = text.mid(6, 2).toInt(&ok3);
    return ok1 && ok2 && ok3 && rtl::DateTime::tryEncodeDate(y, m, d, out);
}

bool parseTime(QStringView text, rtl::DateTime &out)
{
    // HH:MM:SS followed by optional milliseconds
    if (text.size() < 8 || text[2] != u':' || text[5] != u':')
        return false;
    // ok4 starts as true because the milliseconds may be missing; without them nothing is parsed
    // that could set it.
    bool ok1, ok2, ok3, ok4 = true;
    const int h = text.mid(0, 2).toInt(&ok1);
    const int n = text.mid(3, 2).toInt(&ok2);
    const int s = text.mid(6, 2).toInt(&ok3);
    const int ms = text.size() > 8 ? text.mid(8).toInt(&ok4) : 0;
    return ok1 && ok2 && ok3 && ok4 && rtl::DateTime::tryEncodeTime(h, n, s, ms, out);
}

// Has no text for null, so callers must test for it first: toXml and writeParams leave the
// attribute out instead. Each storage class needs its own accessor, and the field type then
// refines the format, as Boolean does among the integers and the dates among the floats.
QString valueText(const RecordStore &store, RecordId record, int column)
{
    const FieldType type = store.columnTypes().at(column);
    switch (storageClass(type)) {
    case StorageClass::Integer:
        if (type == FieldType::Boolean)
            return store.integer(record, column) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return QString::number(store.integer(record, column));
    case StorageClass::Currency:
        return currencyText(store.integer(record, column));
    case StorageClass::Float: {
        const rtl::DateTime value(store.real(record, column));
        if (type == FieldType::Date)
            return dateText(value);
        if (type == FieldType::Time)
            return timeText(value);
        if (type == FieldType::DateTime)
            return dateText(value) + u'T' + timeText(value);
        // The shortest form that still reads back as the same double, so that the number does not
        // change on its way through the text.
        return QString::number(store.real(record, column), 'g', QLocale::FloatingPointShortest);
    }
    case StorageClass::Bytes:
        return QString::fromLatin1(store.bytes(record, column).toByteArray().toHex());
    case StorageClass::Text:
        break;
    }
    return encodeText(store.text(record, column));
}

// The inverse of valueText. Some branches store a value before ok is examined at the end, so after
// an exception the cell may hold a meaningless value and the store must be given up, as fromXml
// and readParam do with theirs.
void setValueFromText(RecordStore &store, RecordId record, int column, const QString &text,
                      const QString &fieldName)
{
    const FieldType type = store.columnTypes().at(column);
    bool ok = true;
    switch (storageClass(type)) {
    case StorageClass::Integer:
        if (type == FieldType::Boolean) {
            // Both words are tested so that any other text is an error; comparing with TRUE alone
            // would read a misspelt value as false.
            ok = text.compare(u"TRUE", Qt::CaseInsensitive) == 0 ||
                 text.compare(u"FALSE", Qt::CaseInsensitive) == 0;
            store.setInteger(record, column, text.compare(u"TRUE", Qt::CaseInsensitive) == 0);
        } else {
            store.setInteger(record, column, text.toLongLong(&ok));
        }
        break;
    case StorageClass::Currency:
        store.setInteger(record, column, parseCurrency(text, ok));
        break;
    case StorageClass::Float: {
        rtl::DateTime value;
        if (type == FieldType::Date) {
            ok = parseDate(text, value);
        } else if (type == FieldType::Time) {
            ok = parseTime(text, value);
        } else if (type == FieldType::DateTime) {
            rtl::DateTime time;
            // Seventeen units are the least a date and time can take: eight for the date, the "T"
            // and eight for the time. The length test also guards the access to text[8].
            ok = text.size() >= 17 && text[8] == u'T' &&
                 parseDate(QStringView(text).left(8), value) &&
                 parseTime(QStringView(text).mid(9), time);
            if (ok)
                value = rtl::DateTime::combine(value, time);
        } else {
            value = text.toDouble(&ok);
        }
        store.setReal(record, column, value);
        break;
    }
    case StorageClass::Bytes: {
        const QByteArray hex = text.toLatin1();
        // QByteArray::fromHex skips characters that are not hex digits, so damaged data would be
        // shortened without notice; the digits and their even number are checked here instead.
        ok = hex.size() % 2 == 0 &&
             std::all_of(hex.begin(), hex.end(), [](char c) { return isxdigit(uchar(c)); });
        store.setBytes(record, column, QByteArray::fromHex(hex));
        break;
    }
    case StorageClass::Text:
        store.setText(record, column, decodeText(text));
        break;
    }
    if (!ok)
        packetError(QStringLiteral("valor '%1' del campo '%2'").arg(text, fieldName));
}

// The number of the enumerator goes into the packet and readParam casts it back, so renumbering
// ParamDirection would change the meaning of packets already written.
QString directionText(ParamDirection direction)
{
    return QString::number(int(direction));
}

void writeFields(QXmlStreamWriter &w, const FieldDefs &defs, const QStringList &attrNames)
{
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (int i = 0; i < defs.size(); ++i) {
        const FieldDef &def = defs[i];
        const TypeName &name = typeNameOf(def.type);
        w.writeStartElement(QStringLiteral("FIELD"));
        // The original name is written only when encoding or a suffix has changed it; readField
        // otherwise takes attrname as the field's name.
        if (attrNames[i] != def.name)
            w.writeAttribute(QStringLiteral("fieldname"), def.name);
        w.writeAttribute(QStringLiteral("attrname"), attrNames[i]);
        w.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(name.fieldType));
        if (def.type == FieldType::String || def.type == FieldType::WideString)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(def.size));
        if (def.type == FieldType::Currency)
            w.writeAttribute(QStringLiteral("DECIMALS"), QStringLiteral("4"));
        if (name.subType)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(name.subType));
        else if (def.fixed)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(FixedSubType));
        if (def.required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (def.readOnly)
            w.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
        if (def.providerFlags != defaultProviderFlags)
            w.writeAttribute(QStringLiteral("PROVFLAGS"), QString::number(int(def.providerFlags)));
        // The attribute is written only when the setting differs from what readField assumes
        // without it, which is AutoInc for an AutoInc field and None for the rest. The two
        // functions must keep the same assumption.
        const AutoGenerateValue typeDefault =
            def.type == FieldType::AutoInc ? AutoGenerateValue::AutoInc : AutoGenerateValue::None;
        if (def.autoGenerate != typeDefault)
            w.writeAttribute(QStringLiteral("AUTOGENERATE"),
                             QString::number(int(def.autoGenerate)));
        w.writeEndElement();
    }
    w.writeEndElement();
}

void writeParams(QXmlStreamWriter &w, const Params &params, bool delta)
{
    w.writeStartElement(QStringLiteral("PARAMS"));
    if (delta)
        w.writeAttribute(QStringLiteral("DATASET_DELTA"), QStringLiteral("1"));
    for (const Param &param : params) {
        w.writeStartElement(QStringLiteral("PARAM"));
        w.writeAttribute(QStringLiteral("Name"), param.name());
        w.writeAttribute(QStringLiteral("fieldtype"),
                         QLatin1String(typeNameOf(param.dataType()).fieldType));
        // An Unknown type is written under the name "string"; this mark lets readParam tell it
        // from a real String parameter.
        if (param.dataType() == FieldType::Unknown)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Unknown"));
        w.writeAttribute(QStringLiteral("Direction"), directionText(param.direction()));
        if (!param.isNull()) {
            // The value goes through a store of one column so that a parameter gets the same text
            // form as a row value of its type. A null parameter has no Value attribute at all.
            RecordStore one({param.dataType()});
            const RecordId record = one.newRecord();
            one.setValue(record, 0, param.value());
            w.writeAttribute(QStringLiteral("Value"), valueText(one, record, 0));
        }
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

QString DataPacket::toXml() const
{
    const QStringList attrNames = attributeNames(m_fieldDefs);

    QString xml = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>");
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    writeFields(w, m_fieldDefs, attrNames);
    writeParams(w, m_params, isDelta());
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows[r];
        // A modified row that directly follows its original carries only the differences.
        // Elsewhere in the packet a row is written in full.
        const bool onlyChanges =
            row.state == RowState::Modified && r > 0 && m_rows[r - 1].state == RowState::Original;
        w.writeStartElement(QStringLiteral("ROW"));
        if (row.state != RowState::Unmodified)
            w.writeAttribute(QStringLiteral("RowState"), QString::number(int(row.state)));
        QStringList nulls;
        for (int c = 0; c < m_fieldDefs.size(); ++c) {
            if (onlyChanges && m_store.sameValue(row.record, c, m_rows[r - 1].record))
                continue;
            if (m_store.isNull(row.record, c)) {
                // In a full row a missing attribute means null, but in a row of differences it
                // means unchanged. A field changed to null is therefore listed by name in
                // RowNulls: if only CITY was cleared, the row has no column attributes and
                // RowNulls holds "CITY".
                if (onlyChanges)
                    nulls.append(m_fieldDefs[c].name);
                continue;
            }
            w.writeAttribute(attrNames[c], valueText(m_store, row.record, c));
        }
        if (!nulls.isEmpty())
            w.writeAttribute(QStringLiteral("RowNulls"), nulls.join(u';'));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    if (w.hasError()) // values are escaped; a name may still hold what XML cannot carry
        throw rtl::DatabaseError(QStringLiteral(
            "The data packet cannot be written as XML: a name holds control characters"));
    return xml;
}

namespace
{

// Returns the definition and, through attrName, the name under which the rows carry the column.
// Attributes that are absent leave a width of 0 and the flags off, in step with what writeFields
// omits.
FieldDef readField(const QXmlStreamAttributes &a, QString &attrName)
{
    FieldDef def;
    attrName = a.value(QLatin1String("attrname")).toString();
    if (attrName.isEmpty())
        packetError(QStringLiteral("un campo sin attrname"));
    def.name = a.hasAttribute(QLatin1String("fieldname"))
                   ? a.value(QLatin1String("fieldname")).toString()
                   : attrName;
    const QStringView subType = a.value(QLatin1String("SUBTYPE"));
    def.type = typeOf(a.value(QLatin1String("fieldtype")), subType);
    def.fixed = subType == QLatin1String(FixedSubType);
    def.size = a.value(QLatin1String("WIDTH")).toInt();
    def.required = a.value(QLatin1String("required")) == u"true";
    def.readOnly = a.value(QLatin1String("readonly")) == u"true";
    if (a.hasAttribute(QLatin1String("PROVFLAGS")))
        def.providerFlags = ProviderFlags(a.value(QLatin1String("PROVFLAGS")).toInt());
    // The default that goes with the type is set first so that an explicit AUTOGENERATE can still
    // override it.
    if (def.type == FieldType::AutoInc)
        def.autoGenerate = AutoGenerateValue::AutoInc;
    if (a.hasAttribute(QLatin1String("AUTOGENERATE")))
        def.autoGenerate = AutoGenerateValue(a.value(QLatin1String("AUTOGENERATE")).toInt());
    return def;
}

Param readParam(const QXmlStreamAttributes &a)
{
    const QStringView subType = a.value(QLatin1String("SUBTYPE"));
    // The Unknown mark is tested before typeOf, which does not know it and would take the "string"
    // beside it at face value.
    const FieldType type = subType == u"Unknown"
                               ? FieldType::Unknown
                               : typeOf(a.value(QLatin1String("fieldtype")), subType);
    Param param(a.value(QLatin1String("Name")).toString(), type,
                ParamDirection(a.value(QLatin1String("Direction")).toInt()));
    if (a.hasAttribute(QLatin1String("Value"))) {
        RecordStore one({type});
        const RecordId record = one.newRecord();
        setValueFromText(one, record, 0, a.value(QLatin1String("Value")).toString(), param.name());
        param.setValue(one.value(record, 0));
    }
    return param;
}

} // namespace

// Reads the packet in one forward pass and recognises elements by name alone, without checking
// their nesting. Fields are gathered until ROWDATA fixes the columns; rows are then stored
// straight into the packet.
DataPacket DataPacket::fromXml(const QString &xml)
{
    DataPacket packet;
    FieldDefs defs;
    QStringList attrNames;
    bool fieldsRead = false;
    bool sawPacket = false;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = r.name();
        if (name == u"DATAPACKET") {
            sawPacket = true;
        } else if (name == u"FIELD" && !fieldsRead) {
            QString attrName;
            defs.append(readField(r.attributes(), attrName));
            attrNames.append(attrName);
        } else if (name == u"PARAM") {
            packet.m_params.add(readParam(r.attributes()));
        } else if (name == u"ROWDATA") {
            fieldsRead = true;
            packet.setFieldDefs(defs);
        } else if (name == u"ROW") {
            if (!fieldsRead)
                packetError(QStringLiteral("filas antes de ROWDATA"));
            const QXmlStreamAttributes a = r.attributes();
            // A missing RowState converts to 0, and toXml leaves the attribute out for unmodified
            // rows, so the two agree only while Unmodified is the enumerator with value 0.
            const auto state = RowState(a.value(QLatin1String("RowState")).toInt());
            const int row = packet.appendRow(state);
            const RecordId record = packet.recordOf(row);
            const bool onlyChanges = state == RowState::Modified;
            if (onlyChanges) {
                if (row == 0 || packet.rowState(row - 1) != RowState::Original)
                    packetError(
                        QStringLiteral("una fila modificada debe seguir a su fila original"));
                // The order matters: the original's values are copied first, the fields named in
                // RowNulls are then cleared, and the attributes present are applied last. Copying
                // later would overwrite the changes.
                packet.m_store.copyRecord(packet.recordOf(row - 1), record);
                for (QStringView nullName : a.value(QLatin1String("RowNulls")).split(u';')) {
                    const int column = packet.columnOf(nullName.toString());
                    if (column >= 0)
                        packet.m_store.setNull(record, column);
                }
            }
            // A column without an attribute is left alone, so it keeps the copied value in a
            // modified row and stays as appendRow created it in the others. An attribute that is
            // present but empty is still a value.
            for (int c = 0; c < defs.size(); ++c) {
                if (a.hasAttribute(attrNames[c]))
                    setValueFromText(packet.m_store, record, c, a.value(attrNames[c]).toString(),
                                     defs[c].name);
            }
        }
    }
    // The loop also ends at a syntax error, so the reader has to be asked here; otherwise a
    // truncated text would pass as a shorter packet.
    if (r.hasError())
        packetError(QStringLiteral("%1 (line %2, column %3)")
                        .arg(r.errorString())
                        .arg(r.lineNumber())
                        .arg(r.columnNumber()));
    if (!sawPacket)
        packetError(QStringLiteral("no DATAPACKET element"));
    // A packet may consist of metadata alone; without ROWDATA its fields have not been handed over
    // yet.
    if (!fieldsRead)
        packet.setFieldDefs(defs);
    return packet;
}

} // namespace db
