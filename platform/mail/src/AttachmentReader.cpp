/*
 * Opens an attachment through the installed hook or, without one, as a read-only file, and words
 * the reason for a failure.
 */
#include "mail/AttachmentReader.h"

#include "mail/MailErrors.h"

#include "rtl/SystemErrorText.h"

#include <QFile>

namespace mail
{

AttachmentOpener attachmentOpenerHook;

QString attachmentErrorText(const QIODevice &device)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return rtl::fileErrorText(*file);
    return device.errorString();
}

std::unique_ptr<QIODevice> openAttachment(const QString &path)
{
    // A hook replaces the file system entirely, and whatever it throws reaches the caller
    // unchanged.
    if (attachmentOpenerHook)
        return attachmentOpenerHook(path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw SmtpSendError(QStringLiteral("No se puede leer el archivo adjunto \"%1\": %2")
                                .arg(path, attachmentErrorText(*file)));
    return file;
}

} // namespace mail
