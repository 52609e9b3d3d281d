#pragma once
// The wire form of a message: RFC 5322 headers (non-ASCII texts as RFC 2047
// encoded words), the body as UTF-8 text, and one base64 part per attachment.
// MimeStream gives it piece by piece: each attachment is read and encoded a
// block at a time, so a large file never sits whole in memory.

#include "mail/MailExport.h"
#include "mail/MailMessage.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>

namespace mail
{

class MimeStream
{
public:
    // boundary is fixed by tests; empty picks a random one.
    explicit MimeStream(const MailMessage &message, const QByteArray &boundary = QByteArray());
    ~MimeStream();

    // The next bytes, at most maxBytes (at least one block while any is
    // left); empty at the end. Throws SmtpSendError when an attachment cannot
    // be opened or read.
    QByteArray read(qsizetype maxBytes);
    bool atEnd() const;

private:
    void fill();

    MailMessage m_message;
    QByteArray m_boundary;
    QByteArray m_pending;
    qsizetype m_nextAttachment = 0;
    std::unique_ptr<QIODevice> m_attachment;
    QString m_attachmentPath;
    bool m_finished = false;
};

// The whole wire form at once (MimeStream drained).
LURIEN_MAIL_EXPORT QByteArray composeMime(const MailMessage &message,
                                          const QByteArray &boundary = QByteArray());

// Opens every attachment before anything is sent: throws SmtpSendError for
// one that cannot be read or, when maxBytes > 0, one larger than maxBytes,
// naming the file and the limit.
void checkAttachments(const MailMessage &message, qint64 maxBytes);

// "Name <address>" with the name as an encoded word when it needs one.
QByteArray formatMailbox(const Mailbox &mailbox);

} // namespace mail
