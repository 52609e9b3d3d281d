#pragma once
// PostgreSQL: the restricted role that runs every client statement. The
// server's own work uses the connection the command line names (the owner
// of the suite's tables); client statements run on a second connection,
// logged in as this role, which
//   - reads the suite's tables and writes all but the accounts (users, their
//     companies, programs), and has no privilege on the server's tables;
//   - sees and writes, on tables with a company column, only the rows of the
//     companies the server set for its connection (row-level security keyed
//     on the backend, through a function the role may call but whose table
//     it cannot reach);
//   - cannot create tables, temporary ones included, nor become another role.
// The engine enforces all of this whatever the statement text says.

#include "rtl/Exception.h"

#include <QList>
#include <QString>

namespace db
{
class Connection;
}

namespace appserver::pgrole
{

// A lock that a statement waited for past the connection's lock time-out:
// another session holds it; trying again later may succeed.
class LockBusy : public rtl::DatabaseError
{
public:
    using rtl::DatabaseError::DatabaseError;
};

// Creates the role when it is missing (a login role without privileges of
// its own) and, when the role's rights are not yet exactly what they must
// be, applies the grants and the company policies to every table of the
// current schema and checks the result; returns whether it had to. The
// check only reads, so a start with nothing to change takes no lock that
// a client statement holds. Repeatable; on the owner's connection.
// LockBusy when a table or the other servers' turn stayed locked past the
// connection's lock time-out (nothing was changed); rtl::DatabaseError
// when the owner may not do it.
bool confineClientRole(db::Connection &owner, const QString &role);

// Whether the role exists in the cluster.
bool roleExists(db::Connection &owner, const QString &role);

// The statement that creates the role as confineClientRole does, for a
// superuser to run when the owner may not create roles.
QString createRoleStatement(const QString &role);

// Undoes what confineClientRole made beside the suite's tables, on a
// database whose init failed: the functions and the context table, the
// role's use of the schema and, when `dropRole`, the role. Best effort:
// what cannot be undone stays and is returned as the messages of the
// failed statements.
QStringList dropClientObjects(db::Connection &owner, const QString &role, bool dropRole);

// On the client connection: rtl::DatabaseError when its role is a
// superuser, bypasses row security, owns tables, belongs to other roles or
// reaches the server's tables.
void checkRestrictedRole(db::Connection &client);

// On the client connection: whether its role may still read the statement
// texts of the other sessions of the same role (pg_stat_activity) or cancel
// them, which only a superuser can take from PUBLIC.
bool seesOtherSessions(db::Connection &client);

// On the owner's connection: the companies (and user) that the client
// connection of backend `backendPid` may see from now on.
void setClientCompanies(db::Connection &owner, int backendPid, const QString &user,
                        const QList<int> &companies);

// The backend process of a connection (the key of the companies above).
int backendPid(db::Connection &connection);

// A role name the server accepts: lower-case letters, digits and "_".
bool isValidRoleName(const QString &role);

} // namespace appserver::pgrole
