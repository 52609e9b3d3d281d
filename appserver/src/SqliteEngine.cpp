/*
 * Switches off SQLite's memory statistics for the whole process through sqlite3_config.
 */
#include "SqliteEngine.h"

#include <sqlite3.h>

namespace appserver
{

bool configureSqliteEngine()
{
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

} // namespace appserver
