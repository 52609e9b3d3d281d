#pragma once
// The server's command line:
//   lurien-appserver --db URL [--key-file F] [--client-role ROLE] init [--demo [--rows N]]
//       [--password-stdin]
//   lurien-appserver --db URL [--key-file F] user add CODE --name NAME --company N
//       [--company N ...] --type C|D|A --rights LETTERS [--password-stdin]
//       [--program P] [--mailbox ADDRESS [--mailbox-password-stdin]] [--inactive]
//   lurien-appserver --db URL company add N --name NAME [--nit NUMBER] [--initials TEXT]
//   lurien-appserver --db URL company list
//   lurien-appserver --db URL [--key-file F] [--client-role ROLE] serve [--listen HOST:PORT]
//       [--tls-cert F --tls-key F] [--threads N] [--date-format TEXT] [--trace]
//       [--session-idle-minutes N] [--host-session-minutes N]
//       [--statement-timeout-seconds N] [--http-threads N] [--max-requests-per-peer N]
//       [--stop-seconds N] [--max-reply-mib N]
//       [--metrics-allow ADDRESS[,ADDRESS...]] [--metrics-token-file F]
// --config FILE before the command reads options from the file (ConfigFile.h);
// the command line's own options win.
// --client-role names the PostgreSQL role of client statements (PgClientRole.h).
// Passwords are read from standard input (one line each), never from the
// command line.

#include "CompanyAdmin.h"
#include "InitCommand.h"
#include "ServerSettings.h"
#include "UserAdmin.h"

#include <QStringList>

namespace appserver
{

struct CommandLine {
    // Help and Version print their text and do nothing else.
    enum Command { Init, UserAdd, CompanyAdd, CompanyList, Serve, Help, Version };
    Command command = Serve;
    ServerSettings settings; // database, key file, and the serve options
    InitOptions init;
    UserAccount user;
    Company company;
    bool passwordFromStdin = false;
    bool mailboxPasswordFromStdin = false;
};

// rtl::Exception with the problem and the usage when the line is wrong.
CommandLine parseCommandLine(const QStringList &arguments);
QString usageText();

} // namespace appserver
