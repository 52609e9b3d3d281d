#include "CodePage.h"

#include "rtl/Exception.h"

#include <QScopeGuard>
#include <QSysInfo>
#include <cerrno>
#include <cstring>

namespace rtl
{

namespace
{

const char *hostUtf16()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

iconv_t openIconv(const QByteArray &to, const QByteArray &from, const QByteArray &codePage)
{
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == iconv_t(-1))
        throw InOutError(QStringLiteral("Página de códigos desconocida \"%1\"")
                             .arg(QString::fromLatin1(codePage)),
                         errno);
    return cd;
}

char *asIconvInput(const QChar *chars)
{
    return reinterpret_cast<char *>(const_cast<QChar *>(chars));
}

// Converts the whole of text, for the short probes made when a code page is opened.
QByteArray encodeWhole(iconv_t cd, const QString &text)
{
    QByteArray out(text.size() * 8 + 16, '\0');
    char *in = asIconvInput(text.constData());
    size_t inLeft = size_t(text.size()) * sizeof(QChar);
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return QByteArray();
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.truncate(outPtr - out.constData());
    return out;
}

// Encoding letters of several scripts and a line end leaves nothing for the
// end of the text to write.
bool endsWithoutState(iconv_t cd)
{
    const QString probe = QStringLiteral("\u00e9\u0416\u05d0\u3042\u4e2d\ud55c\r\n");
    bool stateless = true;
    for (const QChar c : probe) {
        char in[2 * sizeof(QChar)];
        std::memcpy(in, &c, sizeof(QChar));
        char *inPtr = in;
        size_t inLeft = sizeof(QChar);
        char out[64];
        char *outPtr = out;
        size_t outLeft = sizeof(out);
        // A character the code page lacks is skipped; the others are written.
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    }
    char out[64];
    char *outPtr = out;
    size_t outLeft = sizeof(out);
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1) || outPtr != out)
        stateless = false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return stateless;
}

} // namespace

CodePageEncoder::CodePageEncoder(const QByteArray &codePage)
    : m_cd(openIconv(codePage, hostUtf16(), codePage))
{
    m_replacement = encodeWhole(m_cd, QStringLiteral("?"));
    // Code pages that write ASCII as itself take the fast path for it.
    QString ascii;
    QByteArray asciiBytes;
    for (char c = 1; c < 0x7f; ++c) {
        ascii.append(QChar(c));
        asciiBytes.append(c);
    }
    m_asciiCompatible = encodeWhole(m_cd, ascii) == asciiBytes;
    // Code pages that shift between character sets (ISO-2022, UTF-7) or mark
    // their start (UTF-16 and UTF-32 with a byte-order mark) fail the ASCII
    // probe; of the others, one that writes something to end a text after
    // letters of other scripts keeps a state.
    m_stateless = m_asciiCompatible && endsWithoutState(m_cd);
}

CodePageEncoder::~CodePageEncoder()
{
    iconv_close(m_cd);
}

void CodePageEncoder::reset()
{
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
}

void CodePageEncoder::encode(const QChar *&chars, qsizetype &count, char *&out, qsizetype &outLeft)
{
    while (count > 0) {
        if (m_asciiCompatible && chars->unicode() < 0x80) {
            const qsizetype room = qMin(count, outLeft);
            qsizetype n = 0;
            while (n < room && chars[n].unicode() < 0x80) {
                out[n] = char(chars[n].unicode());
                ++n;
            }
            chars += n;
            count -= n;
            out += n;
            outLeft -= n;
            if (n == room && count > 0 && chars->unicode() < 0x80)
                return; // output full
            continue;
        }
        qsizetype run = count;
        if (m_asciiCompatible) {
            run = 1;
            while (run < count && chars[run].unicode() >= 0x80)
                ++run;
        }
        const qsizetype before = count;
        encodeWithIconv(chars, count, run, out, outLeft);
        if (count == before)
            return; // no room for the next character
    }
}

void CodePageEncoder::encodeWithIconv(const QChar *&chars, qsizetype &count, qsizetype runLength,
                                      char *&out, qsizetype &outLeft)
{
    const QChar *runEnd = chars + runLength;
    while (chars < runEnd) {
        char *in = asIconvInput(chars);
        size_t inLeft = size_t(runEnd - chars) * sizeof(QChar);
        size_t room = size_t(outLeft);
        const size_t result = iconv(m_cd, &in, &inLeft, &out, &room);
        const int error = errno;
        const QChar *reached = reinterpret_cast<const QChar *>(in);
        count -= reached - chars;
        chars = reached;
        outLeft = qsizetype(room);
        if (result != size_t(-1) || error == E2BIG)
            return;
        // EILSEQ: a character the code page lacks, or a lone surrogate;
        // EINVAL: a surrogate cut off at the end of the text.
        if (outLeft < m_replacement.size())
            return;
        if (m_unmappable)
            m_unmappable->append(chars - m_origin);
        std::memcpy(out, m_replacement.constData(), size_t(m_replacement.size()));
        out += m_replacement.size();
        outLeft -= m_replacement.size();
        const qsizetype skip =
            (chars->isHighSurrogate() && chars + 1 < runEnd && chars[1].isLowSurrogate()) ? 2 : 1;
        chars += skip;
        count -= skip;
    }
}

void CodePageEncoder::encodeInto(QByteArray &out, qsizetype &used, const QChar *chars,
                                 qsizetype count, QList<qsizetype> *unmappable)
{
    m_origin = chars;
    m_unmappable = unmappable;
    const auto forget = qScopeGuard([this] { m_unmappable = nullptr; });
    while (count > 0) {
        // Room for the longest character of any code page and its shifts.
        constexpr qsizetype minimumRoom = 64;
        if (out.size() - used < minimumRoom)
            out.resize(qMax(out.size() * 2, used + count * 2 + minimumRoom));
        char *next = out.data() + used;
        qsizetype room = out.size() - used;
        const qsizetype before = count;
        encode(chars, count, next, room);
        used = out.size() - room;
        if (count == before && room >= minimumRoom)
            throw InOutError(QStringLiteral(
                "No se puede convertir el texto a la página de códigos del archivo"));
    }
}

bool CodePageEncoder::finish(char *&out, qsizetype &outLeft)
{
    size_t room = size_t(outLeft);
    if (iconv(m_cd, nullptr, nullptr, &out, &room) == size_t(-1))
        return false;
    outLeft = qsizetype(room);
    return true;
}

CodePageDecoder::CodePageDecoder(const QByteArray &codePage)
    : m_cd(openIconv(hostUtf16(), codePage, codePage))
{
}

CodePageDecoder::~CodePageDecoder()
{
    iconv_close(m_cd);
}

QString CodePageDecoder::decode(const QByteArray &bytes)
{
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    QString text(bytes.size() + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    qsizetype used = 0;
    while (inLeft > 0) {
        if (text.size() - used < 8)
            text.resize(text.size() * 2);
        char *out = reinterpret_cast<char *>(text.data() + used);
        size_t outLeft = size_t(text.size() - used) * sizeof(QChar);
        const size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        used = reinterpret_cast<QChar *>(out) - text.constData();
        if (result != size_t(-1) || error == E2BIG)
            continue;
        // EILSEQ: a byte that is no character; EINVAL: a character cut off at the end.
        if (used == text.size())
            text.resize(text.size() * 2);
        text[used++] = QChar(QChar::ReplacementCharacter);
        ++in;
        --inLeft;
    }
    text.truncate(used);
    return text;
}

} // namespace rtl
