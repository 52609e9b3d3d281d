/*
 * Decides, through callbacks registered on one SQLite connection, what a statement may do there.
 * The constructor registers an authorizer, a progress handler and three SQL functions, then,
 * depending on the role, creates temporary triggers and the company views. The callbacks share one
 * State by raw pointer: begin() fills it with the client's mode, companies, user and deadline, and
 * end() puts it back to Trusted. The authorizer acts while a statement is compiled, the triggers
 * and the progress handler while it runs, so begin() has to come before the client's statement is
 * prepared.
 */
#include "SqliteConfinement.h"

#include "ProtectedTables.h"
#include "SqliteCompanyViews.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace appserver
{

enum class SqliteMode { Trusted, ClientRead, ClientWrite };

// The engine keeps this object's address as the callbacks' user data, so it must not move while
// statements run on the connection. begin() and end() change the fields without registering
// anything again.
struct SqliteConfinement::State {
    SqliteMode mode = SqliteMode::Trusted;
    // Null for the Admin and Writer roles, and until the constructor's last step.
    std::unique_ptr<SqliteCompanyViews> views; // the client connection's
    QSet<int> companies;
    QString user;
    QElapsedTimer clock;
    qint64 deadline = 0; // on `clock`, milliseconds
};

namespace
{

const char *const companyFunction = "sv_empresa_cliente";
const char *const ownCompanyFunction = "sv_empresa_propia";

bool isServerTable(const char *name)
{
    return name && isServerTableName(QString::fromUtf8(name));
}

bool isAccountTable(const char *name)
{
    return name && isAccountTableName(QString::fromUtf8(name));
}

// The engine's own tables: the schema's definitions (every spelling of
// them), the counters of AUTOINCREMENT keys (the server's session numbers
// among them) and the planner's statistics.
bool isSchemaTable(const char *name)
{
    // Compares 7 characters without case, so sqlite_master, SQLITE_SCHEMA and sqlite_sequence
    // match alike.
    return name && sqlite3_strnicmp(name, "sqlite_", 7) == 0;
}

bool isSchemaQuestion(const char *pragma)
{
    static const char *const questions[] = {"table_info", "table_xinfo", "index_list",
                                            "index_info", "index_xinfo", "foreign_key_list"};
    if (!pragma)
        return false;
    for (const char *question : questions)
        if (sqlite3_stricmp(pragma, question) == 0)
            return true;
    return false;
}

int authorize(void *data, int action, const char *first, const char *second, const char *database,
              const char *view)
{
    const auto *state = static_cast<const SqliteConfinement::State *>(data);
    if (state->mode == SqliteMode::Trusted)
        return SQLITE_OK;
    const SqliteCompanyViews *views = state->views.get();
    // The views write their base tables while the client's mode is still on; without this exit the
    // pastView test below would refuse those writes.
    if (views && views->isWritingTable())
        return SQLITE_OK; // the views' own statements, of bound values
    const bool writing = state->mode == SqliteMode::ClientWrite;
    // A table behind a company view, reached other than through the view.
    const bool pastView =
        views && database && sqlite3_stricmp(database, "main") == 0 && views->hidesTable(first);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        if (isServerTable(first) || isSchemaTable(first))
            return SQLITE_DENY;
        // Reading main.T is granted when the access comes from the view also named T, and denied
        // when the client's text names main.T itself, for which view is null.
        return pastView && !(view && sqlite3_stricmp(view, first) == 0) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_FUNCTION:
        // These functions are granted inside the views' own write triggers; a call from the
        // client's text is denied.
        if (SqliteCompanyViews::isWriteFunction(second))
            return views && views->isWriteTrigger(view) ? SQLITE_OK : SQLITE_DENY;
        return isForbiddenSqliteFunction(second) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_UPDATE:
        // The engine asks once for each column an UPDATE sets, so one column outside the user's
        // own ones denies the whole statement. Such a column falls through to the next case, which
        // denies account tables.
        if (writing && isAccountTable(first) && second &&
            isOwnAccountColumn(QString::fromUtf8(first), QString::fromUtf8(second)))
            return SQLITE_OK; // the own row only: the trigger below
        [[fallthrough]];
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        return writing && !pastView && !isServerTable(first) && !isAccountTable(first) &&
                       !isSchemaTable(first)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK; // the server's own transaction around client work
    case SQLITE_PRAGMA:
        // Questions about a table's columns and keys (the data layer asks
        // them to write changes back); none about the server's tables and no
        // pragma that sets anything.
        return isSchemaQuestion(first) && !isServerTable(second) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY; // schema changes, ATTACH, DETACH, ANALYZE, ...
    }
}

// Stops a client statement past its deadline (the engine then fails it as
// interrupted).
int pastDeadline(void *data)
{
    const auto *state = static_cast<const SqliteConfinement::State *>(data);
    // With the clock at 5000 and a time-out of 30000, begin() sets the deadline to 35000: a
    // reading of 35000 goes on, 35001 stops the statement.
    return state->mode != SqliteMode::Trusted && state->deadline > 0 &&
                   state->clock.elapsed() > state->deadline
               ? 1
               : 0;
}

// sv_empresa_cliente(company): 1 when the statement is the server's own or
// the company is one of the session's.
void companyAllowed(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *state = static_cast<const SqliteConfinement::State *>(sqlite3_user_data(context));
    bool allowed = state->mode == SqliteMode::Trusted;
    // NULL and text are not integers, so for a client they give 0 and the trigger refuses the row.
    if (!allowed && sqlite3_value_type(values[0]) == SQLITE_INTEGER)
        allowed = state->companies.contains(sqlite3_value_int(values[0]));
    sqlite3_result_int(context, allowed ? 1 : 0);
}

// sv_empresa_propia(company): as sv_empresa_cliente, but never company 0 for
// a client statement.
void ownCompanyAllowed(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *state = static_cast<const SqliteConfinement::State *>(sqlite3_user_data(context));
    bool allowed = state->mode == SqliteMode::Trusted;
    // With session companies 0 and 3, company 3 gives 1 and company 0 gives 0, where
    // companyAllowed() gives 1 for both.
    if (!allowed && sqlite3_value_type(values[0]) == SQLITE_INTEGER)
        allowed = sqlite3_value_int(values[0]) != 0 &&
                  state->companies.contains(sqlite3_value_int(values[0]));
    sqlite3_result_int(context, allowed ? 1 : 0);
}

// sv_usuario_cliente(user): 1 when the statement is the server's own or the
// user is the session's.
void ownUser(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *state = static_cast<const SqliteConfinement::State *>(sqlite3_user_data(context));
    bool allowed = state->mode == SqliteMode::Trusted;
    // begin() trimmed the session's user, so with case ignored " u01 " equals "U01"; NULL gives 0.
    if (!allowed && sqlite3_value_type(values[0]) == SQLITE_TEXT)
        allowed = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(values[0])))
                      .trimmed()
                      .compare(state->user, Qt::CaseInsensitive) == 0;
    sqlite3_result_int(context, allowed ? 1 : 0);
}

// The variant holds the engine's pointer, so data() is the address of that pointer and needs one
// dereference. Validity is tested first, since an invalid variant has no type name to compare.
sqlite3 *sqliteHandle(db::Connection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        throw rtl::DatabaseError(QStringLiteral("No se pudo acceder a la conexión SQLite"));
    return *static_cast<sqlite3 *const *>(handle.data());
}

bool hasTable(db::Connection &connection, const QString &table)
{
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                 "UPPER(name) = UPPER(?)"));
    query.addBindValue(table);
    return query.exec() && query.next();
}

struct CompanyTable {
    QString name;
    CompanyColumn column;
};

// The suite's tables that hold a company, with the column that names it.
QList<CompanyTable> companyTables(db::Connection &connection)
{
    QSqlQuery query(connection.database());
    // The join gives one row for each column of each table, a table's columns together and in
    // declared order. sqlite_master is closed to client statements, so this has to run while the
    // mode is Trusted.
    query.exec(
        QStringLiteral("SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) "
                       "c WHERE m.type = 'table' ORDER BY m.name, c.cid"));
    QList<CompanyTable> tables;
    for (const TableCompany &table : companyColumnsOf(query))
        if (!table.company.name.isEmpty())
            tables << CompanyTable{table.table, table.company};
    return tables;
}

// Temporary triggers belong to this connection and go when it closes, so the database file keeps
// its schema. They fire for the server's own writes too, but in Trusted mode the functions return
// 1 and the conditions come out false.
void createConfinementTriggers(db::Connection &connection, const QList<CompanyTable> &tables)
{
    if (hasTable(connection, QLatin1String(userTable)))
        connection.execSql(
            QStringLiteral(
                "CREATE TEMP TRIGGER sv_usuario_propio BEFORE UPDATE ON main.%1 WHEN NOT "
                "sv_usuario_cliente(OLD.%2) BEGIN SELECT RAISE(ABORT, 'Un usuario solo "
                "cambia sus propios datos'); END")
                .arg(QLatin1String(userTable), QLatin1String(accountUserColumn)));
    const QString refusal = QStringLiteral(
        "SELECT RAISE(ABORT, 'La fila es de una empresa que el usuario no tiene asignada')");
    for (const CompanyTable &table : tables) {
        // Rows of company 0 of a table where it means every company are not
        // any one user's to write.
        const QString allowed =
            QLatin1String(table.column.zeroIsEveryCompany ? ownCompanyFunction : companyFunction);
        const QString column = table.column.name;
        // An UPDATE has to pass on both sides: with session companies 1 and 2, moving a row from 1
        // to 3 gives NOT (1 AND 0), and the write is aborted. Testing OLD alone would let a row be
        // moved into a foreign company, testing NEW alone would let a foreign row be taken over.
        const struct {
            const char *suffix;
            const char *event;
            QString condition;
        } triggers[] = {
            {"i", "INSERT", QStringLiteral("NOT %1(NEW.%2)").arg(allowed, column)},
            {"u", "UPDATE", QStringLiteral("NOT (%1(OLD.%2) AND %1(NEW.%2))").arg(allowed, column)},
            {"d", "DELETE", QStringLiteral("NOT %1(OLD.%2)").arg(allowed, column)},
        };
        // For a table T this makes sv_empresa_T_i, sv_empresa_T_u and sv_empresa_T_d. The
        // multi-argument arg() fills the places in one pass, so a % inside a name is not filled
        // again.
        for (const auto &trigger : triggers)
            connection.execSql(QStringLiteral("CREATE TEMP TRIGGER sv_empresa_%1_%2 BEFORE %3 ON "
                                              "main.%1 WHEN %4 BEGIN %5; END")
                                   .arg(table.name, QLatin1String(trigger.suffix),
                                        QLatin1String(trigger.event), trigger.condition, refusal));
    }
}

} // namespace

bool isForbiddenSqliteFunction(const char *name)
{
    // Functions that hand out or take memory addresses, reach files, load
    // code or run statement text.
    static const char *const names[] = {
        "fts3_tokenizer",   "load_extension", "readfile", "writefile",   "edit",
        "lsmode",           "fsdir",          "zipfile",  "zipfile_cds", "sqlar_compress",
        "sqlar_uncompress", "fts5",           "eval",     "sha3_query",  "sqlite_dbpage",
        "sqlite_dbdata",    "sqlite_dbptr"};
    static const char *const prefixes[] = {"shell_", "sqlite_db"};
    if (!name)
        return false;
    for (const char *forbidden : names)
        if (sqlite3_stricmp(name, forbidden) == 0)
            return true;
    // Just the prefix's length is compared, so shell_ refuses any name that begins with those 6
    // characters.
    for (const char *prefix : prefixes)
        if (sqlite3_strnicmp(name, prefix, int(std::strlen(prefix))) == 0)
            return true;
    return false;
}

// The mode stays Trusted throughout, so the schema query and the CREATE TEMP TRIGGER statements
// pass the authorizer already in place. The functions are registered before the triggers that call
// them are made.
SqliteConfinement::SqliteConfinement(db::Connection &connection, Role role)
    : m_state(std::make_unique<State>())
{
    m_state->clock.start();
    sqlite3 *handle = sqliteHandle(connection);
    // The engine's own switches first: no extension loading, no pointer
    // tokenizers, no writable schema, no functions with side effects in the
    // schema.
    int ignored = 0;
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &ignored);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &ignored);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
    if (sqlite3_create_function_v2(handle, companyFunction, 1, SQLITE_UTF8, m_state.get(),
                                   companyAllowed, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_set_authorizer(handle, authorize, m_state.get()) != SQLITE_OK)
        throw rtl::DatabaseError(QStringLiteral("No se pudo proteger la conexión SQLite"));
    // Polled about every 1000 steps of the engine's virtual machine, so a statement ends a little
    // after its deadline, not exactly at it.
    sqlite3_progress_handler(handle, 1000, pastDeadline, m_state.get());
    if (sqlite3_create_function_v2(handle, "sv_usuario_cliente", 1, SQLITE_UTF8, m_state.get(),
                                   ownUser, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(handle, ownCompanyFunction, 1, SQLITE_UTF8, m_state.get(),
                                   ownCompanyAllowed, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw rtl::DatabaseError(QStringLiteral("No se pudo proteger la conexión SQLite"));
    if (role == Role::Admin)
        return;
    const QList<CompanyTable> tables = companyTables(connection);
    createConfinementTriggers(connection, tables);
    if (role == Role::Client) {
        QList<SqliteCompanyViews::CompanyTable> viewed;
        for (const CompanyTable &table : tables)
            viewed << SqliteCompanyViews::CompanyTable{table.name.toUtf8(), table.column.name};
        m_state->views = std::make_unique<SqliteCompanyViews>(handle, viewed);
    }
}

SqliteConfinement::~SqliteConfinement() = default;

void SqliteConfinement::begin(const ClientConfinement &who, ClientAccess access,
                              int timeoutMilliseconds)
{
    // The access asked for is not enough to write: writesFor() also takes the client into account,
    // and a no from it gives ClientRead.
    m_state->mode = writesFor(who, access) ? SqliteMode::ClientWrite : SqliteMode::ClientRead;
    m_state->companies = QSet<int>(who.companies.begin(), who.companies.end());
    m_state->user = who.user.trimmed();
    // A time-out of zero or less leaves the deadline at 0, which pastDeadline() takes as no limit.
    m_state->deadline =
        timeoutMilliseconds > 0 ? m_state->clock.elapsed() + timeoutMilliseconds : 0;
    if (m_state->views) {
        // The views need the decision too, because the authorizer lets their own statements
        // through without looking at the mode.
        m_state->views->allowWrites(m_state->mode == SqliteMode::ClientWrite);
        m_state->views->takeRowsWritten();
    }
}

int SqliteConfinement::rowsAffected(int countedByEngine)
{
    return countedByEngine + (m_state->views ? m_state->views->takeRowsWritten() : 0);
}

// Has to follow each begin(): until it runs, the server's own statements on this connection are
// held to the client's limits.
void SqliteConfinement::end()
{
    if (m_state->views)
        m_state->views->allowWrites(false);
    m_state->mode = SqliteMode::Trusted;
    m_state->companies.clear();
    m_state->user.clear();
    m_state->deadline = 0;
}

} // namespace appserver
