#pragma once
// What every request handler shares: the settings, the sessions and the
// mailbox key; and what one late-bound call sees.

#include "MailboxCipher.h"
#include "ServerSettings.h"
#include "SessionStore.h"

namespace appserver
{

class ServerConnection;

struct ServerContext {
    explicit ServerContext(const ServerSettings &serverSettings, MailboxCipher mailboxCipher = {})
        : settings(serverSettings), sessions(serverSettings.connectionIdleMinutes * 60,
                                             serverSettings.sessionIdleMinutes * 60),
          cipher(std::move(mailboxCipher))
    {
    }

    ServerSettings settings;
    SessionStore sessions;
    MailboxCipher cipher;
};

struct CallContext {
    ServerContext &server;
    ServerConnection &database;
    QString token;   // of the request
    Session session; // the token's connection or session
    QString clientAddress;
    QString newSessionToken; // set by a successful ProgramLogin
};

} // namespace appserver
