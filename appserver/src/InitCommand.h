#pragma once
// `init`: the schema on an empty database, the module's program in the
// programs master, and on request the demo data with its users.

#include <QString>

#include <optional>

namespace appserver
{

class ServerConnection;
class MailboxCipher;

struct InitOptions {
    bool demo = false;
    qint64 movementRows = -1; // below 0: the demo's own few hundred
    // The demo users' password; without it they get no credentials.
    std::optional<QString> demoPassword;
};

// rtl::DatabaseError when the schema exists already or a step fails; what
// init made before the failure is taken away again, so the database stays
// as it was. On PostgreSQL the role of client statements is set up too
// (PgClientRole.h); an owner that may not create it is told the statement
// a superuser runs.
void initDatabase(ServerConnection &connection, const InitOptions &options,
                  const MailboxCipher &cipher, const QString &clientRole);

// The program every login of the module names.
inline const QString moduleProgram = QStringLiteral("ZOrvalt");

} // namespace appserver
