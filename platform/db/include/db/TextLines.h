#pragma once
// Statement texts held as lines, as the platform's string lists hold them:
// the text of a list is every line followed by a line break; a text becomes
// lines at each CR, LF or CR LF, a final line break adding no empty line.

#include "db/DbExport.h"

#include <QString>
#include <QStringList>

namespace db
{

LURIEN_DB_EXPORT QString linesToText(const QStringList &lines);
LURIEN_DB_EXPORT QStringList textToLines(const QString &text);

} // namespace db
