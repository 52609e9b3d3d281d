#pragma once
// How lurien-export shows the run records: the history as a table or JSON,
// and what verify found. The user, date and moment of recording are the
// server's; the file's SHA-256 and the figures are what the client reported,
// and the titles say so.

#include "export/HistorialExportacion.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace exportcli
{

// One row a run, columns aligned, under their titles; a line saying there
// are none when the list is empty.
QString historyText(const QList<TExportacionRegistrada> &records);
QByteArray historyJson(const QList<TExportacionRegistrada> &records);

// What verify says of the file of SHA-256 `hash` and the runs that wrote
// such a file (`records`, maybe none).
QString verifyText(const QString &file, const QString &hash,
                   const QList<TExportacionRegistrada> &records);

} // namespace exportcli
