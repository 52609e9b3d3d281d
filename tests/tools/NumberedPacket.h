#pragma once
// The packet the stand-in servers of the fetch tests answer: one row
// holding its number.

#include "db/DataPacket.h"

namespace exportcli
{

inline db::DataPacket numberedPacket(int number)
{
    db::FieldDef def;
    def.name = QStringLiteral("N");
    def.type = db::FieldType::Integer;
    db::DataPacket packet(db::FieldDefs{def});
    packet.setValue(packet.appendRow(), 0, number);
    return packet;
}

} // namespace exportcli
