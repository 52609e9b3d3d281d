// Lines encoded ahead of writing: the characters a code page lacks are
// written as "?" and their places told, so the export can say which of a
// row's characters did not reach its file as they were.
#include <gtest/gtest.h>

#include "rtl/Exception.h"
#include "rtl/TextFile.h"
#include "rtl/TextLineEncoder.h"

#include <QTemporaryDir>

using namespace rtl;

namespace
{

TEST(TextLineEncoderTest, CharactersTheCodePageLacksAreQuestionMarksAtTheirPlaces)
{
    struct Case {
        QByteArray codePage;
        QString text;
        QByteArray bytes;
        QList<qsizetype> places;
    };
    // U+1F600 is a surrogate pair: one "?" at the place of its first half.
    const QString text = QStringLiteral("aЖb\U0001F600c\u2028é");
    const QList<Case> cases{
        {"windows-1252", text, "a?b?c?\xE9\r\n", {1, 3, 6}},
        {"utf-8", text, text.toUtf8() + "\r\n", {}},
        {"windows-1252", QStringLiteral("sin nada"), "sin nada\r\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codePage.toStdString() + " " + c.text.toStdString());
        TextLineEncoder encoder(c.codePage);
        QByteArray out;
        qsizetype used = 0;
        QList<qsizetype> places{-1}; // appended to, not replaced
        encoder.appendLine(out, used, c.text, &places);
        EXPECT_EQ(out.left(used), c.bytes);
        EXPECT_EQ(places, QList<qsizetype>{-1} + c.places);
        // Without a list the bytes are the same.
        QByteArray again;
        qsizetype againUsed = 0;
        encoder.appendLine(again, againUsed, c.text);
        EXPECT_EQ(again.left(againUsed), c.bytes);
    }
}

TEST(TextLineEncoderTest, AHiddenFileThatCannotBeCreatedIsNamedInTheMessage)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("missing/out.csv"));
    TextFileWriter writer;
    try {
        writer.openReplacing(target);
        FAIL() << "open succeeded";
    } catch (const InOutError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("No se puede crear el archivo oculto %1 (para %2): No existe el "
                                 "archivo o el directorio")
                      .arg(dir.filePath(QStringLiteral("missing/.out.csv.part")), target));
    }
}

} // namespace
