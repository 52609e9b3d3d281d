#pragma once
// The server's log: one line per event on standard error,
//   <ISO 8601 time with milliseconds and offset> lurien-appserver <level>: <message>
// with level info, warning or error. Qt's own messages and the database's
// notices come through it too (QtMessageLog.h, PgNotices.h). Callers never pass secrets (passwords,
// tokens, mailbox passwords) to it.

#include <QString>

namespace appserver::log
{

void info(const QString &message);
void warning(const QString &message);
void error(const QString &message);

} // namespace appserver::log
