#pragma once
// The wire form of a message: RFC 5322 headers (non-ASCII texts as RFC 2047
// encoded words), the body as UTF-8 text, and one base64 part per attachment.

#include "mail/MailMessage.h"

#include <QByteArray>

namespace mail
{

// Throws SmtpSendError when an attachment cannot be read. boundary is fixed by
// tests; empty picks a random one.
QByteArray composeMime(const MailMessage &message, const QByteArray &boundary = QByteArray());

// "Name <address>" with the name as an encoded word when it needs one.
QByteArray formatMailbox(const Mailbox &mailbox);

} // namespace mail
