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

#include <QList>
#include <QString>

namespace db
{
class Connection;
}

namespace appserver::pgrole
{

// Creates the role when it is missing (a login role without privileges of
// its own), applies the grants and the company policies to every table of
// the current schema, and checks the result. Repeatable; on the owner's
// connection. rtl::DatabaseError when the owner may not do it.
void confineClientRole(db::Connection &owner, const QString &role);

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
