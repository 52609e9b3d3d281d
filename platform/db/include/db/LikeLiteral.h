#pragma once
// Texts compared with SQL LIKE as they are: the wildcards "%" and "_" and the
// escape character itself are escaped, for use with ESCAPE '\'.

#include "db/DbExport.h"

#include <QString>

namespace db
{

LURIEN_DB_EXPORT QString likeLiteral(const QString &text);

} // namespace db
