#pragma once
// Reading and writing the text of a settings file in the encoding it came in:
// UTF-8 (with or without a byte-order mark), UTF-16 with a byte-order mark,
// or Windows-1252 when the bytes are not valid UTF-8.

#include <QByteArray>
#include <QString>

namespace rtl::detail
{

enum class IniEncoding { Utf8, Utf8WithBom, Utf16LittleEndian, Utf16BigEndian, Windows1252 };

struct IniText {
    QString text;
    IniEncoding encoding = IniEncoding::Utf8;
};

IniText decodeIniText(const QByteArray &bytes);
// A text that Windows-1252 cannot hold is written as UTF-8 instead.
QByteArray encodeIniText(const IniText &text);

} // namespace rtl::detail
