#include <gtest/gtest.h>

#include "rtl/Exception.h"
#include "rtl/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

using namespace rtl;

namespace
{

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString systemText(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

class TextFileTest : public ::testing::Test
{
protected:
    QString pathOf(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(TextFileTest, WritesEachLineInTheCodePageEndedByCrLf)
{
    const struct {
        const char *codePage;
        QString line;
        QByteArray bytes;
    } cases[] = {
        {"windows-1252", QStringLiteral("Niño ñandú"),
         "Ni\xF1o \xF1"
         "and\xFA"},
        {"windows-1252", QStringLiteral("€ 100"), "\x80 100"},
        {"windows-1252", QStringLiteral("Observación ÁÉÍÓÚÜ"),
         "Observaci\xF3n \xC1\xC9\xCD\xD3\xDA\xDC"},
        // Characters the code page lacks become "?", a surrogate pair a single one.
        {"windows-1252", QStringLiteral("日本 ok"), "?? ok"},
        {"windows-1252", QStringLiteral("a\U0001F600b"), "a?b"},
        {"windows-1252", QString(QChar(0xD800)) + QStringLiteral("x"), "?x"},
        {"utf-8", QStringLiteral("Niño €"), "Ni\xC3\xB1o \xE2\x82\xAC"},
        {"utf-8", QStringLiteral("a\U0001F600b"),
         "a\xF0\x9F\x98\x80"
         "b"},
        {"ISO-8859-1", QStringLiteral("ñ€"), "\xF1?"},
    };
    for (const auto &c : cases) {
        const QString path = pathOf("out.txt");
        TextFileWriter writer;
        writer.open(path, c.codePage);
        writer.writeLine(c.line);
        writer.close();
        EXPECT_EQ(contentsOf(path), c.bytes + "\r\n") << c.codePage << " " << c.line.toStdString();
    }
}

TEST_F(TextFileTest, DefaultCodePageIsWindows1252)
{
    const QString path = pathOf("default.txt");
    TextFileWriter writer;
    writer.open(path);
    writer.write(QStringLiteral("ñ"));
    writer.writeLine(QStringLiteral("|x"));
    writer.writeLine(QString());
    writer.write(QStringLiteral("end"));
    writer.close();
    EXPECT_EQ(contentsOf(path), QByteArray("\xF1|x\r\n\r\nend"));
}

TEST_F(TextFileTest, OpenTruncatesAnExistingFile)
{
    const QString path = pathOf("existing.txt");
    writeRaw(path, QByteArray(10000, 'x'));
    TextFileWriter writer;
    writer.open(path);
    writer.writeLine(QStringLiteral("new"));
    writer.close();
    EXPECT_EQ(contentsOf(path), QByteArray("new\r\n"));
}

TEST_F(TextFileTest, MissingFolderFailsAtOpenWithTheSystemsText)
{
    TextFileWriter writer;
    const QString path = pathOf("no-such-folder/out.txt");
    try {
        writer.open(path);
        FAIL() << "open succeeded";
    } catch (const InOutError &e) {
        EXPECT_EQ(e.errorCode(), ENOENT);
        EXPECT_TRUE(e.message().contains(systemText(ENOENT))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    EXPECT_FALSE(writer.isOpen());
    EXPECT_THROW(writer.writeLine(QStringLiteral("x")), InOutError);
}

TEST_F(TextFileTest, UnknownCodePageFailsAtOpenAndLeavesTheFileAlone)
{
    const QString path = pathOf("keep.txt");
    writeRaw(path, "kept");
    TextFileWriter writer;
    EXPECT_THROW(writer.open(path, "no-such-code-page"), InOutError);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(contentsOf(path), QByteArray("kept"));
    TextFileReader reader;
    EXPECT_THROW(reader.open(path, "no-such-code-page"), InOutError);
}

// /dev/full accepts the open and fails every write with "no space left".
TEST_F(TextFileTest, FullDiskRaisesAtTheWriteThatReachesIt)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    {
        TextFileWriter writer;
        writer.open(QStringLiteral("/dev/full"));
        writer.writeLine(QStringLiteral("buffered"));
        try {
            writer.close();
            FAIL() << "close succeeded";
        } catch (const InOutError &e) {
            EXPECT_EQ(e.errorCode(), ENOSPC);
            EXPECT_EQ(e.message(), systemText(ENOSPC));
        }
        EXPECT_FALSE(writer.isOpen());
    }
    {
        TextFileWriter writer;
        writer.open(QStringLiteral("/dev/full"));
        const QString line(1000, QLatin1Char('x'));
        int written = 0;
        try {
            for (; written < 1000; ++written)
                writer.writeLine(line);
        } catch (const InOutError &e) {
            EXPECT_EQ(e.errorCode(), ENOSPC);
        }
        EXPECT_LT(written, 1000) << "a full buffer must reach the disk and fail";
        EXPECT_TRUE(writer.isOpen()); // the caller decides whether to go on
    }                                 // the destructor closes without throwing
}

TEST_F(TextFileTest, FlushAndDestructorWriteWhatIsBuffered)
{
    const QString path = pathOf("scoped.txt");
    {
        TextFileWriter writer;
        writer.open(path);
        writer.writeLine(QStringLiteral("uno"));
        EXPECT_EQ(contentsOf(path), QByteArray()); // still buffered
        writer.flush();
        EXPECT_EQ(contentsOf(path), QByteArray("uno\r\n"));
        writer.writeLine(QStringLiteral("dos"));
    }
    EXPECT_EQ(contentsOf(path), QByteArray("uno\r\ndos\r\n"));
    TextFileWriter closed;
    EXPECT_THROW(closed.flush(), InOutError);
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        TextFileWriter full;
        full.open(QStringLiteral("/dev/full"));
        full.writeLine(QStringLiteral("x"));
        EXPECT_THROW(full.flush(), InOutError);
        full.close(); // the failed bytes were dropped: nothing left to fail
    }
}

TEST_F(TextFileTest, ManyLinesCrossingTheBufferReadBackUnchanged)
{
    for (const char *codePage : {"windows-1252", "utf-8"}) {
        const QString path = pathOf("many.txt");
        const int lineCount = 50000;
        auto lineAt = [](int i) {
            return QStringLiteral("%1|Niño ñandú €|%2").arg(i, 8, 10, QLatin1Char('0')).arg(i % 7);
        };
        TextFileWriter writer;
        writer.open(path, codePage);
        for (int i = 0; i < lineCount; ++i)
            writer.writeLine(lineAt(i));
        writer.close();

        TextFileReader reader;
        reader.open(path, codePage);
        QString line;
        int read = 0;
        while (reader.readLine(line)) {
            ASSERT_EQ(line, lineAt(read)) << codePage;
            ++read;
        }
        EXPECT_EQ(read, lineCount) << codePage;
    }
}

TEST_F(TextFileTest, ReaderSplitsAtLineFeedWithOrWithoutCarriageReturn)
{
    const QString path = pathOf("in.txt");
    writeRaw(path, "a\r\nb\n\r\nNi\xF1o\r\nlast");
    TextFileReader reader;
    reader.open(path);
    QStringList lines;
    QString line;
    while (reader.readLine(line))
        lines << line;
    EXPECT_EQ(lines, (QStringList{"a", "b", "", QStringLiteral("Niño"), "last"}));
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(TextFileTest, ReaderTurnsBytesOutsideTheCodePageIntoReplacementCharacters)
{
    const QString path = pathOf("bad.txt");
    writeRaw(path, "a\xFF"
                   "b\xC3");
    TextFileReader reader;
    reader.open(path, "utf-8");
    QString line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, QStringLiteral("a\uFFFDb\uFFFD"));
    EXPECT_THROW(reader.open(pathOf("absent.txt")), InOutError);
}
