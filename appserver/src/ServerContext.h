#pragma once
// What every request handler shares: the settings, the sessions and the
// mailbox key; and what one late-bound call sees.

#include "ClientConfinement.h"
#include "LoginThrottle.h"
#include "MailboxCipher.h"
#include "ServerMetrics.h"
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
    LoginThrottle loginThrottle;
    ServerMetrics metrics;
};

// What the session's client statements are confined to: the user's
// companies, and company 0, the rows of no company (logs written before a
// company is chosen), which every user shares.
inline ClientConfinement confinementOf(const Session &session)
{
    QList<int> companies = session.companies;
    if (!companies.contains(0))
        companies.prepend(0);
    return ClientConfinement{session.user, companies, session.mayWrite};
}

struct CallContext {
    ServerContext &server;
    ServerConnection &database;
    QString token;   // of the request
    Session session; // the token's connection or session
    QString clientAddress;
    QString newSessionToken; // set by a successful ProgramLogin
};

} // namespace appserver
