/*
 * Sends one mail over SMTP through libcurl and reports failures as exceptions. SmtpClient::send
 * checks recipients, addresses and attachments before any network work, fills a curl handle from
 * the settings and runs one blocking transfer. Meanwhile libcurl pulls the message through
 * readUpload, which reads the MimeStream in Upload and leaves any exception there. Afterwards send
 * looks at that exception first, then at curl's result code.
 */
#include "mail/SmtpClient.h"

#include "mail/MailErrors.h"
#include "mail/MimeComposer.h"

#include <curl/curl.h>

#include <cstring>
#include <exception>
#include <memory>

namespace mail
{

namespace
{

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void ensureCurlGlobal()
{
    // A function-local static is built once, on the first call, even when several threads arrive
    // together.
    static CurlGlobal global;
}

// The message handed to libcurl piece by piece. An error while a piece is
// made (an unreadable file, no memory left) must not cross libcurl's C
// frames: it is kept, the transfer is aborted and the error raised after.
struct Upload {
    MimeStream stream;
    std::exception_ptr error;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    try {
        // The copy below goes by the length of the piece, so read must not return more than the
        // size * count bytes libcurl has room for. An empty piece returns 0, which tells libcurl
        // that the message is complete.
        const QByteArray piece = upload->stream.read(qsizetype(size * count));
        std::memcpy(buffer, piece.constData(), size_t(piece.size()));
        return size_t(piece.size());
    } catch (...) {
        upload->error = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

bool isConnectionFailure(CURLcode code)
{
    // A timeout counts here even when it strikes in mid-transfer. Codes not listed, such as a
    // refused login, become SmtpSendError in send.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_URL_MALFORMAT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

QByteArray serverUrl(const SmtpSettings &settings)
{
    const bool implicitTls = settings.security == Security::ImplicitTls;
    // A port of 0 or less picks the default: 465 for implicit TLS, otherwise 25, also with
    // StartTls.
    const int port = settings.port > 0 ? settings.port : (implicitTls ? 465 : 25);
    QString host = settings.host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']'); // IPv6 literal
    return (implicitTls ? QByteArray("smtps://") : QByteArray("smtp://")) + host.toUtf8() + ':' +
           QByteArray::number(port);
}

// A header or envelope value may not carry line breaks: they would let a
// value add SMTP commands or headers of its own.
QByteArray envelopeAddress(const QString &address)
{
    // Line ends around the address are trimmed away first, so only those inside it are refused.
    // Angle brackets are refused because the result gets its own pair.
    const QString trimmed = address.trimmed();
    if (trimmed.contains(QLatin1Char('\r')) || trimmed.contains(QLatin1Char('\n')) ||
        trimmed.contains(QLatin1Char('<')) || trimmed.contains(QLatin1Char('>')))
        throw SmtpSendError(QStringLiteral("Dirección de correo no válida: %1").arg(trimmed));
    return "<" + trimmed.toUtf8() + ">";
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

} // namespace

SmtpClient::SmtpClient(SmtpSettings settings) : m_settings(std::move(settings)) {}

void SmtpClient::send(const MailMessage &message) const
{
    QList<Mailbox> recipients;
    for (const Mailbox &box : message.to)
        if (!box.isEmpty())
            recipients += box;
    if (recipients.isEmpty())
        throw SmtpSendError(QStringLiteral("No hay destinatarios."));

    // The copy loses the empty mailboxes too, so message and envelope are made from the same
    // recipients.
    MailMessage wire = message;
    wire.to = recipients;
    const QByteArray from = envelopeAddress(message.from.address);
    QByteArrayList rcpt;
    for (const Mailbox &box : recipients)
        rcpt += envelopeAddress(box.address);
    checkAttachments(wire, m_settings.maxAttachmentBytes);
    Upload upload{MimeStream(wire), nullptr};

    ensureCurlGlobal();
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw SmtpConnectError(QStringLiteral("No se pudo iniciar el cliente de correo."));
    CURL *h = curl.get();

    const QByteArray url = serverUrl(m_settings);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_settings.timeoutSeconds));
    // Covers the whole transfer, connecting included: a setting of 30 gives 30 seconds to connect
    // and 120 in all.
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(m_settings.timeoutSeconds) * 4);
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of going
    // on unencrypted.
    if (m_settings.security == Security::StartTls)
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, m_settings.verifyCertificate ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, m_settings.verifyCertificate ? 2L : 0L);
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    if (m_settings.login) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }

    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    CurlList rcptList(nullptr, &curl_slist_free_all);
    for (const QByteArray &address : rcpt)
        rcptList.reset(curl_slist_append(rcptList.release(), address.constData()));
    // libcurl keeps a pointer to this list without copying it, so rcptList must live until the
    // transfer is over.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcptList.get());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);

    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(h);
    // Must come before the look at the code: an abort by readUpload also ends in a curl error,
    // whose text would hide the real cause.
    if (upload.error)
        std::rethrow_exception(upload.error);
    if (code == CURLE_OK)
        return;
    QString text = QString::fromUtf8(detail[0] ? detail : curl_easy_strerror(code));
    // Masks the password in case the text quotes it. An empty one is left out because
    // QString::replace would then insert the mask around every character.
    if (!m_settings.password.isEmpty())
        text.replace(m_settings.password, QStringLiteral("****"));
    if (isConnectionFailure(code))
        throw SmtpConnectError(text);
    throw SmtpSendError(text);
}

} // namespace mail
