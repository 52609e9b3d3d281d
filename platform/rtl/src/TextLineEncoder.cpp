/*
 * Encodes text into a caller's byte array, with used marking where the next bytes go. One encoder
 * serves all calls, so any state it keeps runs on from one append to the next.
 */
#include "rtl/TextLineEncoder.h"

#include "CodePage.h"

namespace rtl
{

namespace
{

const QChar lineEnd[] = {QChar(u'\r'), QChar(u'\n')};

} // namespace

TextLineEncoder::TextLineEncoder(const QByteArray &codePage)
    : m_encoder(std::make_unique<CodePageEncoder>(codePage))
{
}

TextLineEncoder::~TextLineEncoder() = default;

bool TextLineEncoder::encodesLinesApart() const
{
    return m_encoder->stateless();
}

void TextLineEncoder::append(QByteArray &out, qsizetype &used, QStringView text,
                             QList<qsizetype> *unmappable)
{
    qsizetype end = used;
    m_encoder->encodeInto(out, end, text.data(), text.size(), unmappable);
    used = end;
}

void TextLineEncoder::appendLine(QByteArray &out, qsizetype &used, QStringView text,
                                 QList<qsizetype> *unmappable)
{
    // Works on a copy of the length: if encoding throws, used still ends at the last complete
    // append.
    qsizetype end = used;
    m_encoder->encodeInto(out, end, text.data(), text.size(), unmappable);
    m_encoder->encodeInto(out, end, lineEnd, 2);
    used = end;
}

} // namespace rtl
