#include "mail/MimeComposer.h"

#include "mail/MailErrors.h"

#include "rtl/SystemErrorText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace mail
{

namespace
{

constexpr int kBase64LineLength = 76;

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
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        QString piece(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            piece += text.at(++i);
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
    out.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += kBase64LineLength)
        out += encoded.mid(i, kBase64LineLength) + "\r\n";
    return out;
}

QString withCrLf(const QString &text)
{
    QString normal = text;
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
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    name.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + name.toLatin1() + '"';
}

QByteArray readAttachment(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SmtpSendError(QStringLiteral("No se puede leer el archivo adjunto \"%1\": %2")
                                .arg(path, rtl::fileErrorText(file)));
    return file.readAll();
}

} // namespace

QByteArray formatMailbox(const Mailbox &mailbox)
{
    const QByteArray address = "<" + mailbox.address.trimmed().toUtf8() + ">";
    const QString name = mailbox.name.trimmed();
    if (name.isEmpty())
        return address;
    if (isPlainAscii(name)) {
        QString quoted = name;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return '"' + quoted.toLatin1() + "\" " + address;
    }
    return encodeHeaderText(name) + " " + address;
}

QByteArray composeMime(const MailMessage &message, const QByteArray &boundary)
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

    const QByteArray bodyPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                foldedBase64(withCrLf(message.body).toUtf8());
    if (message.attachments.isEmpty())
        return out + bodyPart;

    const QByteArray mark = boundary.isEmpty() ? randomBoundary() : boundary;
    out += "Content-Type: multipart/mixed; boundary=\"" + mark + "\"\r\n\r\n";
    out += "--" + mark + "\r\n" + bodyPart;
    for (const QString &path : message.attachments) {
        const QByteArray fileName = partFileName(path);
        out += "--" + mark + "\r\n";
        out += "Content-Type: application/octet-stream; name=" + fileName + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=" + fileName + "\r\n\r\n";
        out += foldedBase64(readAttachment(path));
    }
    out += "--" + mark + "--\r\n";
    return out;
}

} // namespace mail
