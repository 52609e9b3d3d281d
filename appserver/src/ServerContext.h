#pragma once
// What every request handler shares: the settings, the sessions and the
// mailbox key; and what one late-bound call sees.

#include "ClientConfinement.h"
#include "LoginThrottle.h"
#include "MailboxCipher.h"
#include "ServerMetrics.h"
#include "ServerSettings.h"
#include "SessionRate.h"
#include "SessionStore.h"

#include <memory>

namespace appserver
{

class ServerConnection;

struct ServerContext {
    explicit ServerContext(const ServerSettings &serverSettings, MailboxCipher mailboxCipher = {})
        : settings(serverSettings), sessions(sessionStoreFor(serverSettings)),
          cipher(std::move(mailboxCipher))
    {
    }

    ServerSettings settings;
    std::unique_ptr<SessionStore> sessions; // in memory or in the database
    MailboxCipher cipher;
    LoginThrottle loginThrottle;
    ServerMetrics metrics;
    // Export runs a session records (RegistrarExportacion): a run takes
    // minutes, so this many a minute is far beyond any real client.
    SessionRate runRecords{20, 60};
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
