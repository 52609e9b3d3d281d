#pragma once
// The server's log: one line per event on standard error, with the time and
// the level. Callers never pass secrets (passwords, tokens, mailbox
// passwords) to it.

#include <QString>

namespace appserver::log
{

void info(const QString &message);
void warning(const QString &message);
void error(const QString &message);

} // namespace appserver::log
