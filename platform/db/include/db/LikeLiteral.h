#pragma once
// Texts compared with SQL LIKE as they are: the wildcards "%" and "_" and the
// escape character itself are escaped, for use with ESCAPE '\'.

#include <QString>

namespace db
{

QString likeLiteral(const QString &text);

} // namespace db
