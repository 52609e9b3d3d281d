#pragma once
// Delivers a MailMessage to an SMTP server through libcurl. Certificates are
// verified by default (system roots, or the CA file given); the password is
// handed to libcurl only and never written to any log or error text.

#include "mail/MailExport.h"
#include "mail/MailMessage.h"

#include <QString>

namespace mail
{

enum class Security {
    None,        // plain SMTP
    ImplicitTls, // TLS from the first byte (SMTPS)
    StartTls     // plain, then STARTTLS, required to succeed
};

struct SmtpSettings {
    QString host;
    int port = 0; // 0: 25 plain or STARTTLS, 465 implicit TLS
    Security security = Security::None;
    bool login = false;
    QString user;
    QString password;
    // PEM file of trusted authorities; empty uses the system's trusted roots.
    QString caFile;
    bool verifyCertificate = true;
    int timeoutSeconds = 60;
    // The largest attachment sent, in bytes; a larger one is refused before
    // connecting. 0: no limit.
    qint64 maxAttachmentBytes = 0;
};

class LURIEN_MAIL_EXPORT SmtpClient
{
public:
    explicit SmtpClient(SmtpSettings settings);

    const SmtpSettings &settings() const { return m_settings; }

    // Throws SmtpConnectError when the server cannot be reached and
    // SmtpSendError for every other refusal (no addressee, login, addresses,
    // an attachment unreadable or over the limit). Attachments are read a
    // block at a time while the message goes out; an error of their reading
    // (std::bad_alloc included) ends the send and is raised as it was.
    void send(const MailMessage &message) const;

private:
    SmtpSettings m_settings;
};

} // namespace mail
