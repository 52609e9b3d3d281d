#pragma once
// Conversion between UTF-16 text and a code page through iconv, for the text
// files. Internal to the run-time library.

#include <QByteArray>
#include <QList>
#include <QString>
#include <iconv.h>

namespace rtl
{

class CodePageEncoder
{
public:
    // InOutError when iconv does not know the code page.
    explicit CodePageEncoder(const QByteArray &codePage);
    ~CodePageEncoder();
    CodePageEncoder(const CodePageEncoder &) = delete;
    CodePageEncoder &operator=(const CodePageEncoder &) = delete;

    // Converts from chars into out, advancing both, until the input is used up
    // or the output has no room for the next character. A character the code
    // page lacks becomes the code page's "?".
    void encode(const QChar *&chars, qsizetype &count, char *&out, qsizetype &outLeft);
    // Converts chars into out from `used` on, growing out as needed; raises
    // InOutError when a character cannot be written at all. The places in
    // chars of the characters written as "?" go to `unmappable` when given.
    void encodeInto(QByteArray &out, qsizetype &used, const QChar *chars, qsizetype count,
                    QList<qsizetype> *unmappable = nullptr);
    // Writes what a stateful code page needs to end the text; false when out
    // has no room for it.
    bool finish(char *&out, qsizetype &outLeft);
    // Back to the initial state, for a new file.
    void reset();
    // The code page has no shift state: a text encoded in pieces by separate
    // encoders gives the bytes of the whole text encoded by one, and the
    // end of a text needs nothing written.
    bool stateless() const { return m_stateless; }

private:
    void encodeWithIconv(const QChar *&chars, qsizetype &count, qsizetype runLength, char *&out,
                         qsizetype &outLeft);

    iconv_t m_cd;
    QByteArray m_replacement; // "?" in the code page
    bool m_asciiCompatible = false;
    bool m_stateless = false;
    // While encodeInto is asked for the places of the characters written as
    // "?": where its text starts, and where they go.
    const QChar *m_origin = nullptr;
    QList<qsizetype> *m_unmappable = nullptr;
};

class CodePageDecoder
{
public:
    explicit CodePageDecoder(const QByteArray &codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    // The whole text; bytes that are no character of the code page read as U+FFFD.
    QString decode(const QByteArray &bytes);

private:
    iconv_t m_cd;
};

} // namespace rtl
