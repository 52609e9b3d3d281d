#pragma once
// Text files in a code page: the writer of the export file and a reader for
// the same files. Conversion goes through iconv; a character that the code
// page lacks is written as "?". Lines end with carriage return and line feed.

#include "rtl/RtlExport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace rtl
{

class CodePageEncoder;
class CodePageDecoder;

class LURIEN_RTL_EXPORT TextFileWriter
{
public:
    TextFileWriter();
    ~TextFileWriter(); // closes without throwing; what is still buffered is written if it can be
    TextFileWriter(const TextFileWriter &) = delete;
    TextFileWriter &operator=(const TextFileWriter &) = delete;

    // Creates the file or truncates an existing one. An unknown code page or a
    // file that cannot be created raises InOutError (with the system's text).
    // An open writer is closed first.
    void open(const QString &path, const QByteArray &codePage = "windows-1252");
    // The same, but the lines go to a hidden file beside path (".<name>.part")
    // that close() moves over path: until then path keeps what it held, and a
    // process killed before close leaves no partial file under that name (the
    // hidden one stays, to be taken over by the next writer of path). A second
    // writer of path while this one is open is refused. A path naming no
    // regular file (a device, a pipe) is written directly.
    void openReplacing(const QString &path, const QByteArray &codePage = "windows-1252");
    // Buffered, a whole line at a time; the buffer is written out between
    // lines. A failed write to the file raises InOutError with the system's
    // text: the file is cut back to the end of its last whole line, the
    // buffered lines are lost, and the writer has failed: every later write
    // raises the same error without trying again. A line the code page cannot
    // take raises InOutError and writes nothing of it. Writing to a closed
    // writer raises InOutError "El archivo no está abierto".
    void writeLine(const QString &line);
    void write(const QString &text);
    // One whole line already in the file's code page, its end included, as
    // a TextLineEncoder of that code page gives it; written and counted like
    // writeLine's.
    void writeEncodedLine(QByteArrayView line);
    // Writes what is buffered now, for a caller that wants a failure seen at
    // a given point; raises InOutError like the writes.
    void flush();
    // Writes what is buffered and closes; a replacing writer makes the file
    // durable and moves it into place, also after a failed write (it then
    // holds its whole lines). A new failure raises InOutError, and the writer
    // is closed all the same; a failure already raised by a write is not
    // raised again. When the file cannot be made durable or moved into place
    // it is removed and the target keeps what it held. Closing a closed writer
    // does nothing.
    void close();
    // Closes without writing what is buffered: a replacing writer removes
    // its hidden file and the target keeps what it held; a direct one keeps
    // what was written so far. Lines written then count none. Never raises.
    void discard();
    bool isOpen() const;
    // A write to the file failed since open.
    bool failed() const { return m_failureCode != 0; }
    // Lines whose every byte is in the file (the file's lines once closed;
    // none when a replacing writer could not move its file into place).
    qint64 linesWritten() const { return m_linesWritten; }
    const QString &path() const { return m_path; }

private:
    void openFile(const QString &path, const QByteArray &codePage, bool replacing);
    void append(const char *bytes, qsizetype size, bool endsLine);
    void writeOut(const char *data, qsizetype size, int lines, qsizetype lastLineEnd);
    [[noreturn]] void fail(int errorCode);
    void ensureWritable() const;

    int m_fd = -1;
    QString m_path;
    QString m_replacedPath; // the file a replacing writer moves its hidden file over
    QString m_hiddenPath;   // the file written until then; empty: m_path itself
    std::unique_ptr<CodePageEncoder> m_encoder;
    QByteArray m_buffer; // fixed capacity, filled up to m_used
    qsizetype m_used = 0;
    int m_bufferedLines = 0;       // whole lines in the buffer
    qsizetype m_bufferLineEnd = 0; // where the last of them ends in the buffer
    QByteArray m_encoded;          // one line in the code page, reused
    qint64 m_fileSize = 0;         // bytes written to the file
    qint64 m_fileLineEnd = 0;      // where its last whole line ends
    qint64 m_linesWritten = 0;
    int m_failureCode = 0; // the failed write's error number
    QString m_failureMessage;
};

class LURIEN_RTL_EXPORT TextFileReader
{
public:
    TextFileReader();
    ~TextFileReader();
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;

    // Reads the whole file; an unknown code page or a file that cannot be read
    // raises InOutError. Bytes that are no character of the code page read as
    // U+FFFD.
    void open(const QString &path, const QByteArray &codePage = "windows-1252");
    // The next line without its end (line feed, or carriage return and line
    // feed); false at the end of the file.
    bool readLine(QString &line);
    bool atEnd() const;
    void close();
    bool isOpen() const { return m_open; }

private:
    QString m_text;
    qsizetype m_pos = 0;
    bool m_open = false;
};

} // namespace rtl
