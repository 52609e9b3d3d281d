// The SOAP messages of the attachment service's two interfaces as the
// module registers them: the service's replies, and requests as the service
// reads them. The first byte chooses the interface, the operation and the
// direction; the rest is the message.

#include "FuzzSupport.h"

#include "notes/SHTTPRIOServiceManager.h"
#include "notes/SMTOMServiceManager.h"

#include "rtl/Exception.h"
#include "soap/Envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString &name = data[0] & 0x1 ? SMTOMServiceManager::kInterfaceName
                                        : SHTTPRIOServiceManager::kInterfaceName;
    const soap::InterfaceInfo *interface = soap::InvokableRegistry::instance().interface(name);
    FUZZ_CHECK(interface && !interface->operations.isEmpty(), name);
    const auto &operation = interface->operations.at((data[0] >> 2) % interface->operations.size());
    const QByteArray message(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        if (data[0] & 0x2) {
            QString operationName;
            soap::readRequest(*interface, message, &operationName);
        } else {
            soap::readResponse(*interface, operation.name, message);
        }
    } catch (const rtl::Exception &) {
    }
    return 0;
}
