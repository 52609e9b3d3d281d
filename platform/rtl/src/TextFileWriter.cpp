#include "rtl/TextFile.h"

#include "CodePage.h"
#include "FileError.h"
#include "ReplacementFile.h"
#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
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

// Errors of fsync that say the file system has nothing to make durable.
bool syncNotSupported(int errorCode)
{
    return errorCode == EINVAL || errorCode == EROFS || errorCode == EOPNOTSUPP;
}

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
    openFile(path, codePage, false);
}

void TextFileWriter::openReplacing(const QString &path, const QByteArray &codePage)
{
    openFile(path, codePage, true);
}

void TextFileWriter::openFile(const QString &path, const QByteArray &codePage, bool replacing)
{
    close();
    // The code page first: a bad one must not truncate an existing file.
    auto encoder = std::make_unique<CodePageEncoder>(codePage);
    const ReplacementFile replacement =
        replacing ? ReplacementFile::of(path) : ReplacementFile{path, QString()};
    int fd;
    if (replacement.hidden.isEmpty()) {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    0666);
        if (fd < 0)
            raiseFileError(errno, cannotCreateFile(path));
    } else {
        fd = replacement.openHidden(path);
    }
    m_fd = fd;
    m_path = path;
    m_replacedPath = replacement.target;
    m_hiddenPath = replacement.hidden;
    m_encoder = std::move(encoder);
    if (m_buffer.size() != bufferSize)
        m_buffer.resize(bufferSize);
    m_used = 0;
    m_bufferedLines = 0;
    m_bufferLineEnd = 0;
    m_fileSize = 0;
    m_fileLineEnd = 0;
    m_linesWritten = 0;
    m_failureCode = 0;
    m_failureMessage.clear();
}

void TextFileWriter::ensureWritable() const
{
    if (m_fd < 0)
        throw InOutError(QStringLiteral("El archivo no está abierto"), fileNotOpenCode);
    if (m_failureCode != 0)
        throw InOutError(m_failureMessage, m_failureCode);
}

void TextFileWriter::write(const QString &text)
{
    ensureWritable();
    qsizetype used = 0;
    m_encoder->encodeInto(m_encoded, used, text.constData(), text.size());
    append(m_encoded.constData(), used, false);
}

void TextFileWriter::writeLine(const QString &line)
{
    ensureWritable();
    qsizetype used = 0;
    m_encoder->encodeInto(m_encoded, used, line.constData(), line.size());
    m_encoder->encodeInto(m_encoded, used, lineEnd, 2);
    append(m_encoded.constData(), used, true);
}

void TextFileWriter::writeEncodedLine(QByteArrayView line)
{
    ensureWritable();
    append(line.data(), line.size(), true);
}

// Whole lines stay together: what does not fit the buffer's room waits for
// the next buffer, and what is larger than a buffer goes out at once.
void TextFileWriter::append(const char *bytes, qsizetype size, bool endsLine)
{
    if (m_used + size > bufferSize)
        flush();
    if (size > bufferSize) {
        writeOut(bytes, size, endsLine ? 1 : 0, size);
        return;
    }
    std::memcpy(m_buffer.data() + m_used, bytes, size_t(size));
    m_used += size;
    if (endsLine) {
        ++m_bufferedLines;
        m_bufferLineEnd = m_used;
    }
}

void TextFileWriter::flush()
{
    ensureWritable();
    // What fails to be written is dropped, not written twice.
    const qsizetype size = m_used;
    const int lines = m_bufferedLines;
    const qsizetype lastLineEnd = m_bufferLineEnd;
    m_used = 0;
    m_bufferedLines = 0;
    m_bufferLineEnd = 0;
    writeOut(m_buffer.constData(), size, lines, lastLineEnd);
}

// Writes size bytes holding `lines` whole lines, the last of them ending at
// lastLineEnd.
void TextFileWriter::writeOut(const char *data, qsizetype size, int lines, qsizetype lastLineEnd)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t written = ::write(m_fd, data + done, size_t(size - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_fileSize += done;
            fail(errno);
        }
        done += written;
    }
    if (lines > 0)
        m_fileLineEnd = m_fileSize + lastLineEnd;
    m_fileSize += size;
    m_linesWritten += lines;
}

void TextFileWriter::fail(int errorCode)
{
    // The file keeps its whole lines only.
    if (m_fileSize > m_fileLineEnd && ::ftruncate(m_fd, off_t(m_fileLineEnd)) != 0) {
        // A device cannot be cut; nothing more can be done for the file.
    }
    m_failureCode = errorCode;
    m_failureMessage = systemErrorText(errorCode);
    throw InOutError(m_failureMessage, m_failureCode);
}

void TextFileWriter::close()
{
    if (m_fd < 0)
        return;
    int error = 0;
    QString context;
    if (m_failureCode == 0) {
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
    }
    if (!m_hiddenPath.isEmpty()) {
        const ReplacementFile replacement{m_replacedPath, m_hiddenPath};
        // A file not known to be on the disk in full is not moved into place
        // (one that met a failed write holds its whole lines: it is). It is
        // moved while still open and locked, so that no other writer of the
        // target can take the hidden file over in between.
        const bool placeable = m_failureCode != 0 || ::fsync(m_fd) == 0 || syncNotSupported(errno);
        const int syncError = placeable ? 0 : errno;
        const int moveError = placeable ? replacement.moveIntoPlace() : 0;
        if (!placeable || moveError != 0) {
            replacement.discard();
            m_linesWritten = 0;
        }
        if (error == 0 && syncError != 0)
            error = syncError;
        if (error == 0 && moveError != 0) {
            error = moveError;
            context = cannotCreateFile(m_path);
        }
    }
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    m_encoder.reset();
    if (error != 0)
        raiseFileError(error, context);
}

void TextFileWriter::discard()
{
    if (m_fd < 0)
        return;
    if (!m_hiddenPath.isEmpty())
        ReplacementFile{m_replacedPath, m_hiddenPath}.discard();
    ::close(m_fd);
    m_fd = -1;
    m_encoder.reset();
    m_used = 0;
    m_bufferedLines = 0;
    m_linesWritten = 0;
}

} // namespace rtl
