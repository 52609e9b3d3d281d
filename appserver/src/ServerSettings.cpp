/*
 * Returns the version and build date fixed by macros at compile time.
 */
#include "ServerSettings.h"

namespace appserver
{

QString serverVersion()
{
    return QStringLiteral(LURIEN_APPSERVER_VERSION);
}

QString serverBuildDate()
{
    return QStringLiteral(LURIEN_APPSERVER_BUILD_DATE);
}

} // namespace appserver
