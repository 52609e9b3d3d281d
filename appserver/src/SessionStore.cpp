#include "SessionStore.h"

#include "MemorySessionStore.h"
#include "PgSessionStore.h"
#include "ServerSettings.h"

namespace appserver
{

std::unique_ptr<SessionStore> sessionStoreFor(const ServerSettings &settings)
{
    const SessionLapse lapse{settings.connectionIdleMinutes * 60, settings.sessionIdleMinutes * 60};
    if (settings.database.driverId == QLatin1String("PG"))
        // As many connections as database threads: the HTTP threads only
        // look their tokens up, one short statement each.
        return std::make_unique<PgSessionStore>(settings.database.connectionString,
                                                std::max(2, settings.threads), lapse);
    return std::make_unique<MemorySessionStore>(lapse.connectionIdleSeconds,
                                                lapse.sessionIdleSeconds);
}

} // namespace appserver
