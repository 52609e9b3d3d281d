#pragma once
// A mail message as the sender gives it: mailboxes, subject, plain-text body,
// priority and the files to attach, named by their paths.

#include <QList>
#include <QString>
#include <QStringList>

namespace mail
{

struct Mailbox {
    QString name;
    QString address;

    bool isEmpty() const { return address.trimmed().isEmpty(); }
};

enum class Priority { High, Normal, Low };

struct MailMessage {
    Mailbox from;
    QList<Mailbox> to;
    QString subject;
    // Line breaks may be CR, LF or CR LF; the wire form always uses CR LF.
    QString body;
    Priority priority = Priority::Normal;
    QStringList attachments;

    void clear() { *this = MailMessage(); }
};

} // namespace mail
