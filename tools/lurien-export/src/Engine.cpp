/*
 * Matches the identifier without regard to case; any text but the two names gives Other.
 */
#include "Engine.h"

namespace exportcli
{

Engine engineOf(const QString &identifier)
{
    if (identifier.compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0)
        return Engine::Sqlite;
    if (identifier.compare(QLatin1String("PG"), Qt::CaseInsensitive) == 0)
        return Engine::Postgres;
    return Engine::Other;
}

} // namespace exportcli
