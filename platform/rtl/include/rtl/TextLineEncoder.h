#pragma once
// Lines of a text file encoded ahead of writing, on any thread (one encoder
// per thread), for TextFileWriter::writeEncodedLine. The bytes are those
// writeLine gives the same lines, as long as the code page has no shift
// state (encodesLinesApart); for the others lines must go through writeLine.

#include "rtl/RtlExport.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <memory>

namespace rtl
{

class CodePageEncoder;

class LURIEN_RTL_EXPORT TextLineEncoder
{
public:
    // An unknown code page raises InOutError, as TextFileWriter::open does.
    explicit TextLineEncoder(const QByteArray &codePage);
    ~TextLineEncoder();
    TextLineEncoder(const TextLineEncoder &) = delete;
    TextLineEncoder &operator=(const TextLineEncoder &) = delete;

    // Lines encoded one by one give the bytes of the file written whole.
    bool encodesLinesApart() const;
    // Appends text in the code page to out from `used` on (out grows as
    // needed; `used` ends after the bytes written). A text the code page
    // cannot take raises InOutError as writeLine does; `used` then stays.
    // A character the code page lacks is written as "?", and its place in
    // text is appended to `unmappable` when one is given.
    void append(QByteArray &out, qsizetype &used, QStringView text,
                QList<qsizetype> *unmappable = nullptr);
    // The same with the line end (carriage return and line feed) after text.
    void appendLine(QByteArray &out, qsizetype &used, QStringView text,
                    QList<qsizetype> *unmappable = nullptr);

private:
    std::unique_ptr<CodePageEncoder> m_encoder;
};

} // namespace rtl
