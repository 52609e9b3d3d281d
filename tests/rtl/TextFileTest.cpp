/*
 * Checks a buffered text writer and its reader, which convert between QString and a code page and
 * end written lines with CR LF. Lines gather in memory and reach the disk when the buffer fills,
 * on flush, on close or in the destructor, so a full disk may show up long after the line that
 * caused it. The replacing mode writes to a hidden file beside the target and puts it in place at
 * close. Results are compared as raw bytes read outside the classes under test, except where the
 * reader itself is checked.
 */
#include <gtest/gtest.h>

#include "SmallFileSystem.h"
#include "rtl/Exception.h"
#include "rtl/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

using namespace rtl;

namespace
{

// Reads without newline translation, so CR LF stays visible, and returns a marker for a missing
// file so that it cannot pass for an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// A failed ASSERT returns from this helper only, and the calling test goes on; the bytes are
// flushed when the QFile is destroyed.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The reason a full disk gives, as the messages write it.
const QString kDiscoLleno = QStringLiteral("No queda espacio en el dispositivo");

// Lines of many lengths, numbered, so that a line cut short or out of place
// shows.
QString numberedLine(int i)
{
    return QStringLiteral("%1|").arg(i, 6, 10, QLatin1Char('0')) +
           QString(20 + i % 200, QChar(u'a' + i % 26));
}

// Gives the name the replacing writer uses for its unfinished file: export.txt becomes
// .export.txt.part in the same folder.
QString hiddenBeside(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

// GoogleTest builds a new fixture for each test, so each gets its own empty folder.
class TextFileTest : public ::testing::Test
{
protected:
    QString pathOf(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(TextFileTest, WritesEachLineInTheCodePageEndedByCrLf)
{
    // Some byte strings are split in two because a hex escape would swallow a following letter
    // such as a or b.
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
        // The rows share one path, so each open also has to discard the text of the row before.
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
    // write adds no line end, so this text and the next call form one line; the null string gives
    // an empty line, and the final "end" stays without CR LF.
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
    // Far longer than the new text, so bytes left over from the old file would show.
    writeRaw(path, QByteArray(10000, 'x'));
    TextFileWriter writer;
    writer.open(path);
    writer.writeLine(QStringLiteral("new"));
    writer.close();
    EXPECT_EQ(contentsOf(path), QByteArray("new\r\n"));
}

TEST_F(TextFileTest, MissingFolderFailsAtOpenWithTheReasonInSpanish)
{
    TextFileWriter writer;
    const QString path = pathOf("no-such-folder/out.txt");
    try {
        writer.open(path);
        FAIL() << "open succeeded";
    } catch (const InOutError &e) {
        EXPECT_EQ(e.errorCode(), ENOENT);
        EXPECT_EQ(e.message(), QStringLiteral("No se puede crear el archivo %1: No existe el "
                                              "archivo o el directorio")
                                   .arg(path));
    }
    // A failed open leaves the writer closed, and writing to it raises an error instead of
    // dropping the line.
    EXPECT_FALSE(writer.isOpen());
    EXPECT_THROW(writer.writeLine(QStringLiteral("x")), InOutError);
}

TEST_F(TextFileTest, UnknownCodePageFailsAtOpenAndLeavesTheFileAlone)
{
    const QString path = pathOf("keep.txt");
    writeRaw(path, "kept");
    TextFileWriter writer;
    // The code page has to be checked before the file is opened for writing, as that alone would
    // empty it.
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
        // One short line stays in the buffer, so nothing fails until close has to write it out.
        writer.writeLine(QStringLiteral("buffered"));
        try {
            writer.close();
            FAIL() << "close succeeded";
        } catch (const InOutError &e) {
            EXPECT_EQ(e.errorCode(), ENOSPC);
            EXPECT_EQ(e.message(), kDiscoLleno);
        }
        // close lets go of the file even when it raises.
        EXPECT_FALSE(writer.isOpen());
    }
    {
        TextFileWriter writer;
        writer.open(QStringLiteral("/dev/full"));
        // A thousand such lines come to about a megabyte, enough to overflow the buffer and raise
        // from writeLine itself.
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

// A disk that fills mid-buffer: a small file system takes part of the
// buffer; /dev/full takes nothing.
TEST_F(TextFileTest, FullDiskKeepsWholeLinesCountsThemAndFailsOnce)
{
    // A file system of 100 KiB can take part of a buffer and refuse the rest, which a device that
    // refuses everything cannot show.
    SmallFileSystem small(100 * 1024);
    struct Case {
        QString path;
        bool replacing;
    };
    // The cases depend on what the machine offers: the small file system may fail to mount and the
    // device may be absent.
    QList<Case> cases;
    if (small.mounted())
        cases << Case{small.filePath(QStringLiteral("direct.txt")), false}
              << Case{small.filePath(QStringLiteral("replaced.txt")), true};
    if (QFile::exists(QStringLiteral("/dev/full")))
        cases << Case{QStringLiteral("/dev/full"), false}
              << Case{QStringLiteral("/dev/full"), true};
    if (cases.isEmpty())
        GTEST_SKIP() << small.failure().toStdString() << "; no /dev/full";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.replacing ? " replacing" : " direct"));
        TextFileWriter writer;
        c.replacing ? writer.openReplacing(c.path) : writer.open(c.path);
        int attempted = 0;
        QString message;
        try {
            // The limit only ends the loop if no error comes; that many lines exceed 12 million
            // bytes.
            for (; attempted < 100000; ++attempted)
                writer.writeLine(numberedLine(attempted));
        } catch (const InOutError &e) {
            EXPECT_EQ(e.errorCode(), ENOSPC);
            message = e.message();
        }
        EXPECT_EQ(message, kDiscoLleno);
        EXPECT_TRUE(writer.failed());
        // Lines accepted into the buffer but lost with the full disk are not counted, so the count
        // stays below the number of calls that succeeded.
        EXPECT_LT(writer.linesWritten(), attempted);
        try {
            // After a failure the writer refuses further lines with the same reason; otherwise
            // later lines could follow a gap.
            writer.writeLine(QStringLiteral("later"));
            ADD_FAILURE() << "a write after the failure succeeded";
        } catch (const InOutError &e) {
            EXPECT_EQ(e.errorCode(), ENOSPC);
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_NO_THROW(writer.close()) << "the failure was raised once, by the write";
        // Nothing was stored, so the count is 0, and there is no file to read back. The continue
        // also keeps the remove below from being tried on the device.
        if (c.path == QStringLiteral("/dev/full")) {
            EXPECT_EQ(writer.linesWritten(), 0);
            EXPECT_FALSE(QFile::exists(hiddenBeside(c.path)));
            continue;
        }
        // Splitting at the line feed leaves an empty last piece only if the file ends with one;
        // the CR stays on each line and is compared below.
        QList<QByteArray> lines = contentsOf(c.path).split('\n');
        EXPECT_EQ(lines.takeLast(), QByteArray()) << "the file ends with a whole line";
        EXPECT_GT(lines.size(), 0);
        // The count must equal what is on disk, so a caller can tell how far the output got.
        EXPECT_EQ(lines.size(), writer.linesWritten());
        for (int i = 0; i < lines.size(); ++i)
            ASSERT_EQ(lines[i], numberedLine(i).toLatin1() + '\r') << "line " << i;
        // After close the replacing writer has moved its whole lines to the target, even though a
        // write failed.
        EXPECT_FALSE(QFile::exists(hiddenBeside(c.path)));
        // Frees the small file system for the next case.
        QFile::remove(c.path);
    }
}

TEST_F(TextFileTest, ReplacingWriterLeavesTheTargetAsItWasUntilClose)
{
    const QString path = pathOf("export.txt");
    writeRaw(path, "old\r\n");
    // Sets known permissions, since a new file put in the target's place would otherwise bring its
    // own.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QFile::Permissions permissions = QFile::permissions(path);
    {
        TextFileWriter writer;
        writer.openReplacing(path);
        writer.writeLine(QStringLiteral("new"));
        // flush reaches only the hidden file; a reader of the target still sees the old text.
        writer.flush();
        EXPECT_EQ(contentsOf(path), QByteArray("old\r\n"));
        EXPECT_EQ(contentsOf(hiddenBeside(path)), QByteArray("new\r\n"));
        TextFileWriter second;
        // The second writer would use the same hidden file, so it is refused, and the first goes
        // on undisturbed.
        EXPECT_THROW(second.openReplacing(path), InOutError) << "one writer of a file at a time";
        writer.writeLine(QStringLiteral("more"));
        writer.close();
        EXPECT_EQ(writer.linesWritten(), 2);
    }
    EXPECT_EQ(contentsOf(path), QByteArray("new\r\nmore\r\n"));
    EXPECT_FALSE(QFile::exists(hiddenBeside(path)));
    EXPECT_EQ(QFile::permissions(path), permissions);

    // What a killed writer left is taken over by the next one.
    writeRaw(hiddenBeside(path), "cut off mid-li");
    // The leftover is longer than the new line, so appending to it or failing to cut it would show
    // in the result.
    TextFileWriter next;
    next.openReplacing(path);
    next.writeLine(QStringLiteral("whole"));
    next.close();
    EXPECT_EQ(contentsOf(path), QByteArray("whole\r\n"));
    EXPECT_FALSE(QFile::exists(hiddenBeside(path)));
}

TEST_F(TextFileTest, ReplacingWriterWritesDevicesAndLinkedFilesInPlace)
{
    if (QFile::exists(QStringLiteral("/dev/null"))) {
        TextFileWriter device;
        // Moving a finished file over the device would turn it into an ordinary file, so it is
        // written directly; isFile below would detect the change.
        device.openReplacing(QStringLiteral("/dev/null"));
        device.writeLine(QStringLiteral("gone"));
        device.close();
        EXPECT_EQ(device.linesWritten(), 1);
        EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
        EXPECT_FALSE(QFile::exists(hiddenBeside(QStringLiteral("/dev/null"))));
    }
    const QString real = pathOf("real.txt");
    const QString link = pathOf("link.txt");
    writeRaw(real, "old\r\n");
    ASSERT_TRUE(QFile::link(real, link));
    TextFileWriter writer;
    // Replacing the link would leave real.txt with its old text, so the writer must go through to
    // the file it points to.
    writer.openReplacing(link);
    writer.writeLine(QStringLiteral("through the link"));
    writer.close();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(real), QByteArray("through the link\r\n"));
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
        // No close follows: the end of the block has to write this line from the destructor.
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
        // At 25 bytes a line in windows-1252 and 30 in utf-8 the file passes a megabyte, so in
        // utf-8 a character's bytes may also fall on both sides of a buffer's edge.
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
            // Stops at the first difference, as one lost line would make the following ones fail
            // too.
            ASSERT_EQ(line, lineAt(read)) << codePage;
            ++read;
        }
        // Catches a reader that ends early, which the comparison inside the loop cannot see.
        EXPECT_EQ(read, lineCount) << codePage;
    }
}

TEST_F(TextFileTest, ReaderSplitsAtLineFeedWithOrWithoutCarriageReturn)
{
    const QString path = pathOf("in.txt");
    // Mixes CR LF with a bare line feed, an empty line and a last line without an end, which must
    // still be returned.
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
    // FF cannot occur in UTF-8, and C3 opens a two-byte character that the end of the file cuts
    // off; each becomes one U+FFFD, the second only if the decoder reports what is still pending
    // at the end.
    writeRaw(path, "a\xFF"
                   "b\xC3");
    TextFileReader reader;
    reader.open(path, "utf-8");
    QString line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, QStringLiteral("a\uFFFDb\uFFFD"));
    EXPECT_THROW(reader.open(pathOf("absent.txt")), InOutError);
}
