/*
 * Converts the bytes of a settings file to text and back, remembering the encoding so that saving
 * does not change it. Decoding looks for byte-order marks first, then tries UTF-8, and falls back
 * to Windows-1252 when that fails. Marks are removed from the text, as one left in front of a
 * first "[" would hide that section, and encoding puts them back.
 */
#include "IniFileText.h"

#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace rtl::detail
{

namespace
{

const char kWindows1252[] = "windows-1252";
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString decodeWith(QStringDecoder &&decoder, QByteArrayView bytes)
{
    return decoder.decode(bytes);
}

QString decodeWindows1252(const QByteArray &bytes)
{
    return CodePageDecoder(kWindows1252).decode(bytes);
}

QByteArray encodeWindows1252(const QString &text)
{
    CodePageEncoder encoder(kWindows1252);
    // One byte per character at most: characters it lacks become one "?".
    QByteArray bytes(text.size() + 16, '\0');
    const QChar *chars = text.constData();
    qsizetype count = text.size();
    char *out = bytes.data();
    qsizetype room = bytes.size();
    encoder.encode(chars, count, out, room);
    encoder.finish(out, room);
    // encode() and finish() move out forward, so its distance from the start is the length
    // actually written.
    bytes.truncate(out - bytes.constData());
    return bytes;
}

} // namespace

IniText decodeIniText(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return {QString::fromUtf8(bytes.mid(kUtf8Bom.size())), IniEncoding::Utf8WithBom};
    if (bytes.startsWith("\xFF\xFE"))
        return {decodeWith(QStringDecoder(QStringConverter::Utf16LE), bytes.mid(2)),
                IniEncoding::Utf16LittleEndian};
    if (bytes.startsWith("\xFE\xFF"))
        return {decodeWith(QStringDecoder(QStringConverter::Utf16BE), bytes.mid(2)),
                IniEncoding::Utf16BigEndian};
    QStringDecoder utf8(QStringConverter::Utf8);
    // Storing the result as a QString runs the conversion, which must happen before hasError() can
    // tell anything. Plain ASCII passes as UTF-8.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text, IniEncoding::Utf8};
    return {decodeWindows1252(bytes), IniEncoding::Windows1252};
}

QByteArray encodeIniText(const IniText &text)
{
    switch (text.encoding) {
    case IniEncoding::Utf8:
        return text.text.toUtf8();
    case IniEncoding::Utf8WithBom:
        return kUtf8Bom + text.text.toUtf8();
    case IniEncoding::Utf16LittleEndian:
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
            .encode(text.text);
    case IniEncoding::Utf16BigEndian:
        return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)
            .encode(text.text);
    case IniEncoding::Windows1252: {
        const QByteArray bytes = encodeWindows1252(text.text);
        // Decoding again shows whether a character was lost: one that became "?" no longer equals
        // the original, and the text goes out as UTF-8.
        if (decodeWindows1252(bytes) == text.text)
            return bytes;
        return text.text.toUtf8();
    }
    }
    return text.text.toUtf8();
}

} // namespace rtl::detail
