/*
 * Replaces stored mailbox passwords in a packet, in place. No owner column is consulted: whether
 * the cipher opens a value for this user decides between clear text and null.
 */
#include "MailboxPasswords.h"

#include "MailboxCipher.h"

#include "db/DataPacket.h"

namespace appserver
{

void revealOwnMailboxPassword(db::DataPacket &packet, const QString &user,
                              const MailboxCipher &cipher)
{
    const db::FieldDefs &defs = packet.fieldDefs();
    for (int column = 0; column < defs.size(); ++column) {
        if (defs.at(column).name.compare(QLatin1String("PAS_MBOX"), Qt::CaseInsensitive) != 0)
            continue;
        for (int row = 0; row < packet.rowCount(); ++row) {
            // A null has nothing to decrypt and is already what a foreign row shows.
            if (packet.isNull(row, column))
                continue;
            const std::optional<QString> clear =
                cipher.decrypt(packet.value(row, column).toString(), user);
            packet.setValue(row, column, clear ? rtl::Variant(*clear) : rtl::Variant::null());
        }
    }
}

} // namespace appserver
