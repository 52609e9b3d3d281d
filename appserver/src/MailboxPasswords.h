#pragma once
// What a session may see of the stored mailbox passwords: in a fetched
// packet, every column named PAS_MBOX carries the clear password on the row
// that belongs to the session's own user (the stored value opens only for
// that user) and null on every other row.

namespace db
{
class DataPacket;
}

class QString;

namespace appserver
{

class MailboxCipher;

void revealOwnMailboxPassword(db::DataPacket &packet, const QString &user,
                              const MailboxCipher &cipher);

} // namespace appserver
