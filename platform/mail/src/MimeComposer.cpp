/*
 * Produces the wire text of a mail in pieces. The MimeStream constructor queues the headers and
 * the body in m_pending; read() calls fill() until enough bytes wait there or the message is
 * finished, then cuts its piece off the front. Each fill() takes one step: open the next
 * attachment and queue its part head, encode one block of the open one, or queue the closing
 * boundary. A message without attachments is a single text part, complete from the start.
 */
#include "mail/MimeComposer.h"

#include "mail/AttachmentReader.h"
#include "mail/MailErrors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace mail
{

namespace
{

constexpr int kBase64LineLength = 76;

// Control characters fail the test too, so a line break in a subject is encoded instead of ending
// the header line.
bool isPlainAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Header text: ASCII as is, anything else as one or more UTF-8 base64 encoded
// words, split on whole characters so no word breaks a UTF-8 sequence.
QByteArray encodeHeaderText(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArray out;
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Readers drop the white space between adjacent encoded words, so this fold does not show
        // up in the text.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair moves as one piece; split between two words, its halves could not be
        // encoded as UTF-8.
        QString piece(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            piece += text.at(++i);
        // 45 bytes become 60 base64 characters; with the 12 of the "=?UTF-8?B?" and "?=" marks a
        // word has 72, within RFC 2047's limit of 75.
        if ((chunk + piece).toUtf8().size() > 45)
            flush();
        chunk += piece;
    }
    flush();
    return out;
}

QByteArray foldedBase64(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Room for a CR LF after each line, the short last one included: 100 characters make lines of
    // 76 and 24 and take 104 bytes.
    out.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += kBase64LineLength)
        out += encoded.mid(i, kBase64LineLength) + "\r\n";
    return out;
}

QString withCrLf(const QString &text)
{
    QString normal = text;
    // CR LF has to be reduced first, or its two characters would count as two line breaks.
    // "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normal.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return normal;
}

QByteArray priorityHeader(Priority priority)
{
    switch (priority) {
    case Priority::High:
        return "X-Priority: 1\r\nImportance: high\r\n";
    case Priority::Low:
        return "X-Priority: 5\r\nImportance: low\r\n";
    case Priority::Normal:
        break;
    }
    return "X-Priority: 3\r\n";
}

QByteArray rfc5322Date()
{
    return QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
}

QByteArray randomBoundary()
{
    // Body and attachments are sent as base64, whose alphabet has neither "-" nor "_", so no line
    // of content can match this boundary.
    return "=_lurien_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Quoted file name for the part headers: quotes and backslashes escaped,
// control characters dropped, non-ASCII names as an encoded word.
QByteArray partFileName(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    if (!isPlainAscii(name))
        return '"' + encodeHeaderText(name).replace("\r\n ", "") + '"';
    // Backslashes go first; otherwise those added before the quotes would be doubled.
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    name.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + name.toLatin1() + '"';
}

// Bytes of a file read at a time: a whole number of base64 groups of a
// line, so that the folded lines of consecutive blocks join seamlessly.
constexpr qint64 kAttachmentBlock = 57 * 1024;
// 57 bytes encode to exactly one line of 76 characters, so a full block gives 1024 whole lines
// without padding.
static_assert(kAttachmentBlock % 57 == 0);

QString mebibytes(qint64 bytes)
{
    const double value = double(bytes) / (1024.0 * 1024.0);
    // One decimal unless the value is whole: 1572864 bytes read "1,5 MiB" and 10485760 read "10
    // MiB".
    QString text = QString::number(value, 'f', value == double(qint64(value)) ? 0 : 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MiB");
}

QByteArray messageHead(const MailMessage &message, const QByteArray &boundary)
{
    QByteArray out;
    out += "Date: " + rfc5322Date() + "\r\n";
    out += "From: " + formatMailbox(message.from) + "\r\n";
    if (!message.to.isEmpty()) {
        QByteArrayList to;
        for (const Mailbox &box : message.to)
            to += formatMailbox(box);
        out += "To: " + to.join(",\r\n ") + "\r\n";
    }
    out += "Subject: " + encodeHeaderText(message.subject) + "\r\n";
    out += priorityHeader(message.priority);
    out += "MIME-Version: 1.0\r\n";

    // Starts with its own headers, so it can either complete the message's headers or follow the
    // first boundary line as a part.
    const QByteArray bodyPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                foldedBase64(withCrLf(message.body).toUtf8());
    if (message.attachments.isEmpty())
        return out + bodyPart;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    return out + "--" + boundary + "\r\n" + bodyPart;
}

// A boundary must start a line. It does, because foldedBase64() ends in CR LF, and an empty part
// ends in the blank line after its headers.
QByteArray attachmentHead(const QString &path, const QByteArray &boundary)
{
    const QByteArray fileName = partFileName(path);
    return "--" + boundary + "\r\n" + "Content-Type: application/octet-stream; name=" + fileName +
           "\r\n" + "Content-Transfer-Encoding: base64\r\n" +
           "Content-Disposition: attachment; filename=" + fileName + "\r\n\r\n";
}

} // namespace

QByteArray formatMailbox(const Mailbox &mailbox)
{
    const QByteArray address = "<" + mailbox.address.trimmed().toUtf8() + ">";
    const QString name = mailbox.name.trimmed();
    if (name.isEmpty())
        return address;
    // Quoted, so that a comma or another special character in the name is not taken for address
    // syntax.
    if (isPlainAscii(name)) {
        QString quoted = name;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return '"' + quoted.toLatin1() + "\" " + address;
    }
    return encodeHeaderText(name) + " " + address;
}

MimeStream::MimeStream(const MailMessage &message, const QByteArray &boundary)
    : m_message(message), m_boundary(boundary.isEmpty() ? randomBoundary() : boundary)
{
    m_pending = messageHead(m_message, m_boundary);
    m_finished = m_message.attachments.isEmpty();
}

MimeStream::~MimeStream() = default;

bool MimeStream::atEnd() const
{
    return m_finished && m_pending.isEmpty();
}

// One more piece: the next attachment's part head, a block of the open
// attachment, or the closing boundary after the last one.
void MimeStream::fill()
{
    if (m_attachment) {
        QByteArray block;
        // A device may return less than asked. The block is filled up before encoding, because a
        // short one in mid-file could put base64 padding inside the data.
        while (block.size() < kAttachmentBlock && !m_attachment->atEnd()) {
            const QByteArray more = m_attachment->read(kAttachmentBlock - block.size());
            // Nothing read before the end counts as a failure; without this check the loop could
            // spin forever.
            if (more.isEmpty() && !m_attachment->atEnd())
                throw SmtpSendError(QStringLiteral("No se puede leer el archivo adjunto \"%1\": %2")
                                        .arg(m_attachmentPath, attachmentErrorText(*m_attachment)));
            block += more;
        }
        m_pending += foldedBase64(block);
        if (m_attachment->atEnd())
            m_attachment.reset();
        return;
    }
    if (m_nextAttachment < m_message.attachments.size()) {
        m_attachmentPath = m_message.attachments.at(m_nextAttachment++);
        m_attachment = openAttachment(m_attachmentPath);
        m_pending += attachmentHead(m_attachmentPath, m_boundary);
        return;
    }
    m_pending += "--" + m_boundary + "--\r\n";
    m_finished = true;
}

QByteArray MimeStream::read(qsizetype maxBytes)
{
    // fill() may queue more than maxBytes; the surplus stays in m_pending for the next call.
    while (!m_finished && m_pending.size() < maxBytes)
        fill();
    const QByteArray piece = m_pending.left(maxBytes);
    m_pending.remove(0, piece.size());
    return piece;
}

QByteArray composeMime(const MailMessage &message, const QByteArray &boundary)
{
    MimeStream stream(message, boundary);
    QByteArray out;
    while (!stream.atEnd())
        out += stream.read(kAttachmentBlock);
    return out;
}

void checkAttachments(const MailMessage &message, qint64 maxBytes)
{
    for (const QString &path : message.attachments) {
        const std::unique_ptr<QIODevice> device = openAttachment(path);
        // The limit applies to the size of the file, not to its larger base64 form; a file of
        // exactly maxBytes passes.
        if (maxBytes > 0 && device->size() > maxBytes)
            throw SmtpSendError(
                QStringLiteral("El archivo adjunto \"%1\" ocupa %2 y supera el límite de %3 "
                               "de los archivos adjuntos.")
                    .arg(path, mebibytes(device->size()), mebibytes(maxBytes)));
    }
}

} // namespace mail
