#include "rtl/TextFile.h"

#include "CodePage.h"
#include "FileError.h"
#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rtl
{

namespace
{

constexpr qsizetype bufferSize = 64 * 1024;
// The classic run-time's number for an operation on a file that is not open.
constexpr int fileNotOpenCode = 103;

const QChar lineEnd[] = {QChar(u'\r'), QChar(u'\n')};

} // namespace

TextFileWriter::TextFileWriter() = default;

TextFileWriter::~TextFileWriter()
{
    try {
        close();
    } catch (...) {
        // A destructor reports nothing; close() is where failures are seen.
    }
}

bool TextFileWriter::isOpen() const
{
    return m_fd >= 0;
}

void TextFileWriter::open(const QString &path, const QByteArray &codePage)
{
    close();
    // The code page first: a bad one must not truncate an existing file.
    auto encoder = std::make_unique<CodePageEncoder>(codePage);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        raiseFileError(
            errno,
            QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(path)));
    m_fd = fd;
    m_path = path;
    m_encoder = std::move(encoder);
    if (m_buffer.size() != bufferSize)
        m_buffer.resize(bufferSize);
    m_used = 0;
}

void TextFileWriter::ensureOpen() const
{
    if (m_fd < 0)
        throw InOutError(QStringLiteral("File not open"), fileNotOpenCode);
}

void TextFileWriter::write(const QString &text)
{
    ensureOpen();
    append(text.constData(), text.size());
}

void TextFileWriter::writeLine(const QString &line)
{
    ensureOpen();
    append(line.constData(), line.size());
    append(lineEnd, 2);
}

void TextFileWriter::append(const QChar *chars, qsizetype count)
{
    while (count > 0) {
        char *out = m_buffer.data() + m_used;
        qsizetype outLeft = bufferSize - m_used;
        const qsizetype before = count;
        m_encoder->encode(chars, count, out, outLeft);
        m_used = bufferSize - outLeft;
        if (count == 0)
            return;
        // The buffer has no room for the next character.
        if (count == before && m_used == 0)
            throw InOutError(QStringLiteral("Cannot convert the text to the file's code page"));
        flush();
    }
}

void TextFileWriter::flush()
{
    ensureOpen();
    const char *data = m_buffer.constData();
    qsizetype left = m_used;
    m_used = 0; // what fails to be written is dropped, not written twice
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno);
        }
        data += written;
        left -= written;
    }
}

void TextFileWriter::close()
{
    if (m_fd < 0)
        return;
    int error = 0;
    try {
        char *out = m_buffer.data() + m_used;
        qsizetype outLeft = bufferSize - m_used;
        if (!m_encoder->finish(out, outLeft)) {
            flush();
            out = m_buffer.data();
            outLeft = bufferSize;
            m_encoder->finish(out, outLeft);
        }
        m_used = bufferSize - outLeft;
        flush();
    } catch (const InOutError &e) {
        error = e.errorCode();
    }
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    m_encoder.reset();
    if (error != 0)
        raiseFileError(error);
}

} // namespace rtl
