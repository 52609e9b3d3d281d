#pragma once
// Creating and updating suite users from the server's command line: the
// user's row, companies, rights letters on a program and credentials.

#include <QList>
#include <QString>

#include <optional>

namespace db
{
class Connection;
}

namespace appserver
{

class MailboxCipher;

struct UserAccount {
    QString code; // up to 8 letters, digits or "_"; stored upper-cased
    QString name;
    QList<int> companies;                        // at least one; each must exist in GN_EMPRE
    QString typeLetter;                          // "C", "D" or "A"
    QString rights;                              // letters after the type letter, up to 19
    QString program = QStringLiteral("ZOrvalt"); // must be registered in GN_PROGR
    std::optional<QString> password;             // unchanged when not given
    QString mailbox;                             // USU_MBOX; unchanged when empty
    std::optional<QString> mailboxPassword;      // encrypted with the server's key
    bool active = true;
};

// In one transaction; rtl::DatabaseError with a message naming the problem
// (nothing is changed then).
void saveUser(db::Connection &connection, const UserAccount &user, const MailboxCipher &cipher);

} // namespace appserver
