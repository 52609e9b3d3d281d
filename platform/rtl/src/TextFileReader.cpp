/*
 * Loads a text file whole on open, decodes it once from the given code page, and serves lines by
 * moving m_pos through the decoded text. The descriptor is closed before decoding starts, so read
 * errors surface in open and reading lines touches no file.
 */
#include "rtl/TextFile.h"

#include "CodePage.h"
#include "FileError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rtl
{

namespace
{

QByteArray readWholeFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raiseFileError(errno, cannotOpenFile(path));
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // close may overwrite errno, so the read's error is saved first.
            const int error = errno;
            ::close(fd);
            raiseFileError(error);
        }
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

TextFileReader::TextFileReader() = default;
TextFileReader::~TextFileReader() = default;

void TextFileReader::open(const QString &path, const QByteArray &codePage)
{
    CodePageDecoder decoder(codePage);
    m_text = decoder.decode(readWholeFile(path));
    m_pos = 0;
    m_open = true;
}

bool TextFileReader::atEnd() const
{
    return m_pos >= m_text.size();
}

bool TextFileReader::readLine(QString &line)
{
    if (atEnd()) {
        line.clear();
        return false;
    }
    qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
    // A final line feed starts no extra line: for "a\n" next is 2, the text size, and the next
    // call returns false.
    const qsizetype next = end < 0 ? m_text.size() : end + 1;
    if (end < 0)
        end = m_text.size();
    // The bound keeps an empty line from looking back past its start, which at position 0 would be
    // index -1.
    if (end > m_pos && m_text.at(end - 1) == QLatin1Char('\r'))
        --end;
    line = m_text.mid(m_pos, end - m_pos);
    m_pos = next;
    return true;
}

void TextFileReader::close()
{
    m_text.clear();
    m_pos = 0;
    m_open = false;
}

} // namespace rtl
