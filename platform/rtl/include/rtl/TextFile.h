#pragma once
// Text files in a code page: the writer of the export file and a reader for
// the same files. Conversion goes through iconv; a character that the code
// page lacks is written as "?". Lines end with carriage return and line feed.

#include <QByteArray>
#include <QString>
#include <memory>

namespace rtl
{

class CodePageEncoder;
class CodePageDecoder;

class TextFileWriter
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
    // Buffered; a failed write of the buffer raises InOutError with the
    // system's text (the bytes of that buffer are dropped). Writing to a
    // closed writer raises InOutError "File not open".
    void writeLine(const QString &line);
    void write(const QString &text);
    // Writes what is buffered now, for a caller that wants a failure seen at
    // a given point; raises InOutError like the writes.
    void flush();
    // Writes what is buffered and closes; a failure raises InOutError, and the
    // writer is closed all the same. Closing a closed writer does nothing.
    void close();
    bool isOpen() const;
    const QString &path() const { return m_path; }

private:
    void append(const QChar *chars, qsizetype count);
    void ensureOpen() const;

    int m_fd = -1;
    QString m_path;
    std::unique_ptr<CodePageEncoder> m_encoder;
    QByteArray m_buffer; // fixed capacity, filled up to m_used
    qsizetype m_used = 0;
};

class TextFileReader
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
