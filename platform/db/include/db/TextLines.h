#pragma once
// Statement texts held as lines, as the platform's string lists hold them:
// the text of a list is every line followed by a line break; a text becomes
// lines at each CR, LF or CR LF, a final line break adding no empty line.

#include <QString>
#include <QStringList>

namespace db
{

QString linesToText(const QStringList &lines);
QStringList textToLines(const QString &text);

} // namespace db
