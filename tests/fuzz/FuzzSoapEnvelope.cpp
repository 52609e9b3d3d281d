// The SOAP messages of the attachment service's two interfaces as the
// module registers them: the service's replies, and requests as the service
// reads them. The first byte chooses the interface, the operation and the
// direction; the rest is the message. What reads must write again to a
// message that reads back to the same message.

#include "FuzzSupport.h"

#include "notes/SHTTPRIOServiceManager.h"
#include "notes/SMTOMServiceManager.h"

#include "rtl/Exception.h"
#include "soap/Envelope.h"

namespace
{

// read, then write what was read; the written message must read and write
// back to itself.
template <typename Read, typename Write>
void readWriteRead(const QByteArray &message, Read read, Write write)
{
    QByteArray written;
    try {
        const auto arguments = read(message);
        written = write(arguments);
    } catch (const rtl::Exception &) {
        return; // refused, or holding what the message form cannot carry
    }
    try {
        FUZZ_CHECK(write(read(written)) == written, QString::fromUtf8(written));
    } catch (const rtl::Exception &error) {
        FUZZ_CHECK(false, error.message() + u'\n' + QString::fromUtf8(written));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString &name = data[0] & 0x1 ? SMTOMServiceManager::kInterfaceName
                                        : SHTTPRIOServiceManager::kInterfaceName;
    const soap::InterfaceInfo *interface = soap::InvokableRegistry::instance().interface(name);
    FUZZ_CHECK(interface && !interface->operations.isEmpty(), name);
    const QString operation =
        interface->operations.at((data[0] >> 2) % interface->operations.size()).name;
    const QByteArray message(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 0x2) {
        QString requested;
        readWriteRead(
            message,
            [&](const QByteArray &m) { return soap::readRequest(*interface, m, &requested); },
            [&](const std::vector<soap::Argument> &arguments) {
                return soap::writeRequest(*interface, requested, arguments);
            });
    } else {
        readWriteRead(
            message,
            [&](const QByteArray &m) { return soap::readResponse(*interface, operation, m); },
            [&](const std::vector<soap::Argument> &results) {
                return soap::writeResponse(*interface, operation, results);
            });
    }
    return 0;
}
