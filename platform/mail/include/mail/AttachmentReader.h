#pragma once
// Where the files of a message's attachments are read from. By default each
// path opens as a file; a program (or a test) may put its own opener in
// place, for files kept elsewhere or for a reader that fails on purpose.

#include "mail/MailExport.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace mail
{

// Opens the attachment at `path` for reading, or throws.
using AttachmentOpener = std::function<std::unique_ptr<QIODevice>(const QString &path)>;

// The opener in place; empty means the file system.
extern LURIEN_MAIL_EXPORT AttachmentOpener attachmentOpenerHook;

// The attachment open for reading. Throws SmtpSendError naming the file
// when it cannot be opened.
std::unique_ptr<QIODevice> openAttachment(const QString &path);

// The reason a device could not be read, in the system's words for files.
QString attachmentErrorText(const QIODevice &device);

} // namespace mail
