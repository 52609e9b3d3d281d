#pragma once
// The errors of sending mail. A connection error means the server was never
// reached (name not resolved, connection refused, timed out, TLS handshake or
// certificate refused); a send error is anything the server or the message
// refused once connected (login, addresses, missing attachment file).

#include "mail/MailExport.h"
#include "rtl/Exception.h"

namespace mail
{

class LURIEN_MAIL_EXPORT SmtpConnectError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
    QString className() const override { return QStringLiteral("ESmtpConnectError"); }
};

class LURIEN_MAIL_EXPORT SmtpSendError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
    QString className() const override { return QStringLiteral("ESmtpSendError"); }
};

} // namespace mail
