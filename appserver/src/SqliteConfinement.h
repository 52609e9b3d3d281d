#pragma once
// SQLite: what confines client statements on one connection, whatever their
// text says. An authorizer refuses any access to the server's tables and to
// the engine's own (the schema's definitions, the AUTOINCREMENT counters),
// writes to the suite's accounts, schema changes,
// ATTACH, PRAGMA (but for questions about other tables' columns) and every
// function that reaches memory addresses or files; in a read every write.
// A progress handler stops a statement that runs past its time.
//
// SQLite has no row security, so the companies (ProtectedTables.h) are kept apart by
// temporary triggers, which refuse any row written or deleted outside the
// session's companies, and on the connection of client statements by the
// company views of SqliteCompanyViews.h, through which every client
// statement reads and writes the tables with a company column: the
// authorizer refuses reaching such a table other than through its view
// (main.TABLE).

#include "ClientConfinement.h"

#include <memory>

struct sqlite3;

namespace db
{
class Connection;
}

namespace appserver
{

class SqliteConfinement
{
public:
    enum class Role {
        Admin,  // init, user add: nothing but the authorizer
        Writer, // the triggers of every table with a company column, and the
                // one that keeps a user to his own account row: the changes
                // of deltas (ClientAccess::Apply)
        Client, // the triggers and the company views: every other client
                // statement
    };
    // Installs the authorizer (which allows everything until begin()).
    SqliteConfinement(db::Connection &connection, Role role);
    ~SqliteConfinement();

    // Statements until end() are the client's.
    void begin(const ClientConfinement &who, ClientAccess access, int timeoutMilliseconds);
    void end();
    // The rows a client statement changed, of those the engine counted
    // (sqlite3_changes) and those written through the company views.
    int rowsAffected(int countedByEngine);

    SqliteConfinement(const SqliteConfinement &) = delete;
    SqliteConfinement &operator=(const SqliteConfinement &) = delete;

    struct State;

private:
    std::unique_ptr<State> m_state; // the engine's callbacks hold its address
};

// The functions client statements may not call (lower case).
bool isForbiddenSqliteFunction(const char *name);

} // namespace appserver
