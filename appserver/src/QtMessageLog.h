#pragma once
// Qt's own messages (a driver's "QSqlQuery::prepare: database not open", a
// TLS warning) as events of the server's log, at their level, instead of
// raw lines on standard error.

namespace appserver::log
{

// From then on for the whole process; call before anything of Qt speaks.
void installQtMessageLog();

} // namespace appserver::log
