/*
 * Keeps a remote connection's server identity as a GUID and a program name, and rewords connection
 * failures. Constructing a connection first puts the module's two server classes into the shared
 * registry, which both setters then consult to derive one half of the identity from the other.
 * Outside loading, changing either half disconnects first, through the same override that wraps
 * errors.
 */
#include "data/USDCOMConnection.h"

#include "db/ComponentRegistry.h"
#include "wire/RemoteClassRegistry.h"

#include "rtl/Exception.h"

#include <mutex>

namespace
{

// The module's server objects, as their installation registers them.
void registerModuleServerObjects()
{
    // Later constructions skip the registration; if it throws, the flag stays unset and the next
    // construction tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        wire::RemoteClassRegistry &registry = wire::RemoteClassRegistry::instance();
        registry.registerClass(QUuid::fromString(u"{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}"),
                               QStringLiteral("ZOrvalt.ZOrvaltDmr"));
        registry.registerClass(QUuid::fromString(u"{EAF46695-FA22-4612-BA90-F218CBD6FE59}"),
                               QStringLiteral("ZOrvaltBD.ZOrvalt"));
    });
}

} // namespace

// Stored definitions name the class to have a connection made for them.
DB_REGISTER_COMPONENT(SDCOMConnection);

SDCOMConnection::SDCOMConnection(QObject *owner) : wire::RemoteConnection(owner)
{
    registerModuleServerObjects();
}

QString SDCOMConnection::ServerGUIDNet() const
{
    if (FServerGUIDNet.data1 == 0 && FServerGUIDNet.data2 == 0 && FServerGUIDNet.data3 == 0)
        return QString();
    return FServerGUIDNet.toString(QUuid::WithBraces).toUpper();
}

void SDCOMConnection::SetServerGUIDNet(const QString &value)
{
    // Closing comes before parsing, so a rejected text leaves the connection closed but the old
    // GUID in place.
    if (!isLoading())
        setConnected(false);
    // Empty text clears the GUID alone; the server name stays.
    if (value.isEmpty()) {
        FServerGUIDNet = QUuid();
        return;
    }
    const QUuid id = QUuid::fromString(value.trimmed());
    // A failed parse gives a null id, but so does the null GUID written out, hence the comparison
    // of the text.
    if (id.isNull() && value.trimmed() != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
        throw rtl::ConversionError(QStringLiteral("'%1' no es un valor GUID válido").arg(value));
    FServerGUIDNet = id;
    // An unregistered id is accepted and keeps the previous name.
    const QString programId = wire::RemoteClassRegistry::instance().programIdOf(id);
    if (!programId.isEmpty())
        FServerNameNet = programId;
}

void SDCOMConnection::SetServerNameNet(const QString &value)
{
    if (value == FServerNameNet)
        return;
    if (!isLoading())
        setConnected(false);
    FServerGUIDNet = wire::RemoteClassRegistry::instance().classIdOf(value);
    FServerNameNet = value;
}

void SDCOMConnection::setConnected(bool value)
{
    try {
        wire::RemoteConnection::setConnected(value);
    } catch (const rtl::Exception &error) {
        // A blank computer name is reported as the local machine. Only the message of the caught
        // error survives in the new exception, not its type.
        const QString computer = computerName().trimmed().isEmpty()
                                     ? QStringLiteral("ComputerName: LocalMachine")
                                     : QStringLiteral("ComputerName: ") + computerName();
        throw rtl::Exception(QStringLiteral("SDCOM ") + objectName() +
                             QStringLiteral(". Non successful connection Server!") +
                             QStringLiteral("\r\r") + computer + QStringLiteral("\r") +
                             QStringLiteral("Server Name: ") + serverName() +
                             QStringLiteral("\r\r") + QStringLiteral("Error message:") +
                             QStringLiteral("\r") + error.message());
    }
}
