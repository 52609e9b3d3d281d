/*
 * Composes messages without sending them, to check that line breaks in names and subjects add no
 * header and that long body lines are broken up.
 */
#include "mail/MimeComposer.h"

#include <gtest/gtest.h>

using namespace mail;

TEST(MimeComposer, LineBreaksInTextsNeverStartAHeaderOfTheirOwn)
{
    MailMessage message;
    message.from = {QStringLiteral("Eva\r\nBcc: x@y"), QStringLiteral("eva@lurien.test")};
    message.to = {{QString(), QStringLiteral("ana@lurien.test")}};
    message.subject = QStringLiteral("Tema\r\nBcc: espia@lurien.test");
    const QByteArray mime = composeMime(message);
    // Only the part before the first empty line is examined, since a body may contain such text.
    const QList<QByteArray> lines = mime.left(mime.indexOf("\r\n\r\n")).split('\n');
    for (const QByteArray &line : lines)
        EXPECT_FALSE(line.startsWith("Bcc:")) << line.constData();
}

TEST(MimeComposer, LongBodyLinesStayWithinTheLineLimit)
{
    MailMessage message;
    message.from = {QString(), QStringLiteral("eva@lurien.test")};
    message.body = QString(5000, QLatin1Char('x'));
    const QByteArray mime = composeMime(message);
    // Splitting at the line feed leaves any carriage return in the piece, where it counts towards
    // the 998.
    for (const QByteArray &line : mime.split('\n'))
        EXPECT_LE(line.size(), 998);
}
