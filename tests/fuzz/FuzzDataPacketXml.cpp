// The data packet XML text a fetch answers with (and a saved packet file).
// A packet that reads is written again, and its text must read back to the
// same text.

#include "FuzzSupport.h"

#include "db/DataPacket.h"

#include "rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    db::DataPacket packet;
    try {
        packet = db::DataPacket::fromXml(fuzz::text(data, size));
    } catch (const rtl::Exception &) {
        return 0;
    }
    QString written;
    try {
        written = packet.toXml();
    } catch (const rtl::Exception &) {
        return 0; // a value the text form cannot carry is refused, not written
    }
    try {
        const db::DataPacket again = db::DataPacket::fromXml(written);
        FUZZ_CHECK(again.rowCount() == packet.rowCount(), written);
        FUZZ_CHECK(again.toXml() == written, written);
    } catch (const rtl::Exception &error) {
        FUZZ_CHECK(false, error.message() + u'\n' + written);
    }
    return 0;
}
