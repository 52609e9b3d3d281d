/*
 * Confines the PostgreSQL role that runs the clients' statements, by grants and row policies.
 * confineClientRole() builds a Plan of SQL statements from the schema's tables, skips the work if
 * the catalog already matches it, and otherwise applies it in one transaction under an advisory
 * lock. The policies call two functions that look up the running backend's process id in SV_CLIEN,
 * so setClientCompanies() must fill that row, through the owner's connection, before a client
 * statement can reach company rows. checkRestrictedRole() and seesOtherSessions() ask, over the
 * client's connection, what the role can still do.
 */
#include "PgClientRole.h"

#include "ProtectedTables.h"
#include "ServerSql.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace appserver::pgrole
{

namespace
{

const QString contextTable = QStringLiteral("SV_CLIEN");
const QString companiesFunction = QStringLiteral("sv_empresas_cliente");
const QString userFunction = QStringLiteral("sv_usuario_cliente");
// The company rule, one policy per command: reading and writing may differ.
const QString formerCompanyPolicy = QStringLiteral("sv_empresas");
// PostgreSQL takes only the clauses that suit a command: INSERT has no old row, so no USING;
// SELECT and DELETE leave no new row, so no WITH CHECK. rightsOf() expects as many policies on a
// company table as there are rows here.
struct CompanyPolicy {
    const char *name;
    const char *command;
    bool checksOld; // USING: the rows the command reaches
    bool checksNew; // WITH CHECK: the rows it leaves
};
const CompanyPolicy companyPolicies[] = {
    {"sv_empresas_lee", "SELECT", true, false},
    {"sv_empresas_inserta", "INSERT", false, true},
    {"sv_empresas_cambia", "UPDATE", true, true},
    {"sv_empresas_borra", "DELETE", true, false},
};
const QString ownRowPolicy = QStringLiteral("sv_usuario_propio");
// How servers that start together on one database take turns (key 8211, 1).
const QString startLock = QStringLiteral("pg_advisory_xact_lock");
const char *const startLockFunction = "pg_catalog.pg_advisory_xact_lock(integer, integer)";

QString quoted(const QString &identifier)
{
    // Doubling the quotes keeps the name one identifier: a"b becomes "a""b".
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A lock the statement waited for past the connection's lock time-out
// (SQLSTATE 55P03) is LockBusy: the caller may try again later.
void run(db::Connection &connection, const QString &statement)
{
    QSqlQuery query(connection.database());
    if (query.exec(statement))
        return;
    const QSqlError error = query.lastError();
    if (error.nativeErrorCode() == QLatin1String("55P03"))
        throw LockBusy(error.text());
    throw rtl::DatabaseError(error.text());
}

bool mayCreateRoles(db::Connection &owner)
{
    return sql::scalar(owner, QStringLiteral("SELECT rolsuper OR rolcreaterole FROM pg_roles "
                                             "WHERE rolname = current_user"))
        .toBool();
}

// Must run outside a transaction: after a failed CREATE ROLE, PostgreSQL would refuse the later
// statements of it, the roleExists() check in the handler included.
void createRoleIfMissing(db::Connection &owner, const QString &role)
{
    if (roleExists(owner, role))
        return;
    if (!mayCreateRoles(owner))
        throw rtl::DatabaseError(
            QStringLiteral("El rol %1 de las sentencias de los clientes no existe y %2 no puede "
                           "crearlo (no tiene CREATEROLE). Un superusuario debe crearlo antes, "
                           "en psql: %3 y después vuelva a ejecutar init (o nombre un rol que ya "
                           "exista con --client-role)")
                .arg(role, sql::scalar(owner, QStringLiteral("SELECT current_user")).toString(),
                     createRoleStatement(role)));
    try {
        run(owner, createRoleStatement(role));
    } catch (const rtl::DatabaseError &) {
        // Another server may have created it meanwhile.
        if (!roleExists(owner, role))
            throw;
    }
}

struct SchemaTable {
    QString name;
    CompanyColumn company;
};

QList<SchemaTable> schemaTables(db::Connection &owner)
{
    // The order matters twice: the columns of one table come together, and the tables come in a
    // steady order, without which an unchanged schema could give another fingerprint in planFor().
    QSqlQuery query = sql::run(
        owner, QStringLiteral("SELECT t.table_name, c.column_name FROM "
                              "information_schema.tables t JOIN information_schema.columns "
                              "c ON c.table_schema = t.table_schema AND c.table_name = "
                              "t.table_name WHERE t.table_schema = current_schema() AND "
                              "t.table_type = 'BASE TABLE' ORDER BY 1, c.ordinal_position"));
    QList<SchemaTable> tables;
    for (const TableCompany &table : companyColumnsOf(query))
        tables << SchemaTable{table.table, table.company};
    return tables;
}

// What the role may do on one table, as the grants below leave it.
struct TableRights {
    bool read = false;
    bool write = false;
    bool rowSecurity = false;
    int policies = 0;
};

// Must mirror grantStatements(), since planInPlace() compares this with the catalog. An ordinary
// table with a company column expects 4 policies, the user table 2, and a user table with a
// company column 6. A server table expects none, even if it has a company column.
TableRights rightsOf(const SchemaTable &table)
{
    TableRights rights;
    if (isServerTableName(table.name))
        return rights;
    rights.read = true;
    // Stands for rights on the whole table. A grant on single columns, such as the user table
    // gets, does not count: has_table_privilege() reports UPDATE only for the table itself.
    rights.write = !isAccountTableName(table.name);
    if (table.name.compare(QLatin1String(userTable), Qt::CaseInsensitive) == 0) {
        rights.rowSecurity = true;
        rights.policies += 2;
    }
    if (!table.company.name.isEmpty()) {
        rights.rowSecurity = true;
        rights.policies += int(std::size(companyPolicies));
    }
    return rights;
}

// The statements that give the role its rights on one table: reading all
// but the server's tables, writing all but those and the accounts, and the
// row policies (the user's own account row; the session's companies).
QStringList grantStatements(const SchemaTable &table, const QString &role)
{
    // The role comes in already quoted. Revoking everything first clears rights left by other
    // grants, so a repeated run ends in the same state as a first one.
    const QString name = quoted(table.name);
    QStringList statements{QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2").arg(name, role)};
    if (isServerTableName(table.name))
        return statements;
    statements << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(name, role);
    if (!isAccountTableName(table.name))
        statements << QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2").arg(name, role);
    if (table.name.compare(QLatin1String(userTable), Qt::CaseInsensitive) == 0) {
        // A user changes his own row's name and mailbox, nothing else.
        statements << QStringLiteral("GRANT UPDATE (%1) ON %2 TO %3")
                          .arg(ownAccountColumns().join(QLatin1String(", ")), name, role)
                   << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name);
        for (const QString &policy : {ownRowPolicy, ownRowPolicy + QStringLiteral("_lee")})
            statements << QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(policy, name);
        // With row security on, a row that no policy admits is hidden, so reading needs a policy
        // of its own. The UPDATE policy admits just the row whose trimmed user code equals the
        // connection's; with no row in SV_CLIEN the function gives NULL, and the comparison admits
        // nothing.
        statements << QStringLiteral("CREATE POLICY %1_lee ON %2 FOR SELECT TO %3 USING (true)")
                          .arg(ownRowPolicy, name, role)
                   << QStringLiteral("CREATE POLICY %1 ON %2 FOR UPDATE TO %3 USING (RTRIM(%4) = "
                                     "%5()) WITH CHECK (RTRIM(%4) = %5())")
                          .arg(ownRowPolicy, name, role, QLatin1String(accountUserColumn),
                               userFunction);
    }
    if (table.company.name.isEmpty())
        return statements;
    // Every user reads company 0; where it means every company, nobody's
    // statements write it.
    const QString column = table.company.name;
    // With EMP_SESI {0,3} this admits rows of companies 0 and 3. Where zero means every company,
    // writing also needs <> 0, which leaves 3 alone. An empty array matches no row.
    const QString reads = QStringLiteral("%1 = ANY (%2())").arg(column, companiesFunction);
    const QString writes = table.company.zeroIsEveryCompany
                               ? QStringLiteral("%1 <> 0 AND %2").arg(column, reads)
                               : reads;
    // PostgreSQL joins permissive policies with OR, so an sv_empresas left behind would go on
    // admitting rows the four below refuse, and planInPlace() would count one too many.
    statements << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name)
               << QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(formerCompanyPolicy, name);
    for (const CompanyPolicy &policy : companyPolicies) {
        const QString rule =
            QLatin1String(policy.command) == QLatin1String("SELECT") ? reads : writes;
        QString clauses;
        if (policy.checksOld)
            clauses += QStringLiteral(" USING (%1)").arg(rule);
        if (policy.checksNew)
            clauses += QStringLiteral(" WITH CHECK (%1)").arg(rule);
        // CREATE POLICY has neither OR REPLACE nor IF NOT EXISTS, so the drop is what lets the
        // plan run again on the same table.
        statements << QStringLiteral("DROP POLICY IF EXISTS %1 ON %2")
                          .arg(QLatin1String(policy.name), name)
                   << QStringLiteral("CREATE POLICY %1 ON %2 FOR %3 TO %4%5")
                          .arg(QLatin1String(policy.name), name, QLatin1String(policy.command),
                               role, clauses);
    }
    return statements;
}

// The statements of the functions through which the role's policies read
// its connection's user and companies.
QStringList functionStatements(const QString &schema, const QString &role)
{
    // The table comes first because PostgreSQL checks an SQL function's body on creation. The
    // bodies sit inside a quoted literal, hence ''{}'' for '{}'. pg_temp is named last in the
    // search path because it is otherwise searched first, and a temporary SV_CLIEN would then hide
    // the real one.
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (PID_BACK INTEGER NOT NULL PRIMARY KEY, "
                       "COD_USUA CHAR(8) NOT NULL, EMP_SESI SMALLINT[] NOT NULL)")
            .arg(contextTable),
        // Security definer: the role reads its own companies without any
        // privilege on the table that holds them.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS SMALLINT[] LANGUAGE sql STABLE "
                       "SECURITY DEFINER SET search_path = %2, pg_temp AS 'SELECT COALESCE("
                       "(SELECT EMP_SESI FROM %3 WHERE PID_BACK = pg_backend_pid()), "
                       "CAST(''{}'' AS SMALLINT[]))'")
            .arg(companiesFunction, quoted(schema), contextTable),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS TEXT LANGUAGE sql STABLE "
                       "SECURITY DEFINER SET search_path = %2, pg_temp AS 'SELECT RTRIM("
                       "COD_USUA) FROM %3 WHERE PID_BACK = pg_backend_pid()'")
            .arg(userFunction, quoted(schema), contextTable)};
    // PUBLIC may run a new function unless that is revoked. Policies are evaluated with the rights
    // of the querying role, so the role itself needs EXECUTE or its reads would fail.
    for (const QString &function : {companiesFunction, userFunction})
        statements << QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(function)
                   << QStringLiteral("GRANT EXECUTE ON FUNCTION %1() TO %2").arg(function, role);
    statements << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(quoted(schema), role);
    return statements;
}

// Whether the role may make tables of its own, temporary or not.
bool mayCreateTables(db::Connection &owner, const QString &role)
{
    QSqlQuery query =
        sql::run(owner,
                 QStringLiteral("SELECT has_database_privilege(?, current_database(), "
                                "'TEMPORARY') OR has_schema_privilege(?, current_schema(), "
                                "'CREATE')"),
                 {role, role});
    return query.next() && query.value(0).toBool();
}

// What shows a role the statement texts of its own other sessions, or lets
// it cancel or end them.
const char *const sessionsView = "pg_catalog.pg_stat_activity";
// Each signature must match the server's catalog: REVOKE and has_function_privilege() raise an
// error for a function that does not exist.
const char *const sessionFunctions[] = {
    "pg_catalog.pg_stat_get_activity(integer)", "pg_catalog.pg_stat_get_backend_activity(integer)",
    "pg_catalog.pg_cancel_backend(integer)", "pg_catalog.pg_terminate_backend(integer, bigint)"};

// Functions that keep state in the database session beyond the statement
// (advisory locks, which the servers also take to start in turn;
// notifications): a client's would outlive its request, on a connection
// other requests share, and could hold up the servers.
QStringList sessionStateFunctions()
{
    // Each overload has privileges of its own, so both argument forms are listed: ten names give
    // 20 entries, and the last two make 22.
    QStringList functions;
    for (const char *name :
         {"pg_advisory_lock", "pg_advisory_lock_shared", "pg_try_advisory_lock",
          "pg_try_advisory_lock_shared", "pg_advisory_xact_lock", "pg_advisory_xact_lock_shared",
          "pg_try_advisory_xact_lock", "pg_try_advisory_xact_lock_shared", "pg_advisory_unlock",
          "pg_advisory_unlock_shared"})
        for (const char *arguments : {"(bigint)", "(integer, integer)"})
            functions << QStringLiteral("pg_catalog.%1%2")
                             .arg(QLatin1String(name), QLatin1String(arguments));
    functions << QStringLiteral("pg_catalog.pg_advisory_unlock_all()")
              << QStringLiteral("pg_catalog.pg_notify(text, text)");
    return functions;
}

// What only a superuser may take from PUBLIC: what shows a role the other
// client sessions (every client statement runs as the one role) and the
// session-state functions.
QStringList hiddenFunctions()
{
    QStringList functions;
    for (const char *function : sessionFunctions)
        functions << QLatin1String(function);
    return functions + sessionStateFunctions();
}

bool isSuperuser(db::Connection &owner)
{
    return sql::scalar(owner, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = "
                                             "current_user"))
        .toBool();
}

// Whether `role` still reaches any of what a superuser owner takes away.
bool reachesHidden(db::Connection &owner, const QString &role)
{
    // The names go into single quotes unescaped; confineClientRole() has by then refused a role
    // name that contains a quote. Joined with OR, one remaining right is enough for true.
    QStringList rights{QStringLiteral("has_table_privilege('%1', '%2', 'SELECT')")
                           .arg(role, QLatin1String(sessionsView))};
    for (const QString &function : hiddenFunctions())
        rights
            << QStringLiteral("has_function_privilege('%1', '%2', 'EXECUTE')").arg(role, function);
    return sql::scalar(owner, QStringLiteral("SELECT ") + rights.join(QLatin1String(" OR ")))
        .toBool();
}

// Takes those from PUBLIC. The servers' own roles (the database's owner and
// the owner of the suite's tables) keep the lock through which they start in
// turn.
QStringList hidingStatements()
{
    QStringList statements{
        QStringLiteral("REVOKE SELECT ON %1 FROM PUBLIC").arg(QLatin1String(sessionsView))};
    for (const QString &function : hiddenFunctions())
        statements << QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM PUBLIC").arg(function);
    return statements;
}

void keepStartLock(db::Connection &owner)
{
    // UNION merges equal rows, so a role that owns both the database and the table is named once.
    // Without this grant, an owner that is no superuser could not take the lock in
    // confineClientRole().
    QSqlQuery owners = sql::run(
        owner, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = "
                              "current_database() UNION SELECT tableowner FROM pg_tables WHERE "
                              "schemaname = current_schema() AND tablename = 'sv_sprog'"));
    QStringList roles;
    while (owners.next())
        roles << quoted(owners.value(0).toString());
    if (!roles.isEmpty())
        run(owner, QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2")
                       .arg(QLatin1String(startLockFunction), roles.join(QLatin1String(", "))));
}

// The role's rights as the grants set them: the statements, what each table
// must show, and a fingerprint of the statements, kept as the comment of the
// companies function, that tells a later start whether they changed.
struct Plan {
    QStringList statements;
    QMap<QString, TableRights> tables; // by lower-case name
    QString fingerprint;
};

Plan planFor(db::Connection &owner, const QString &role)
{
    const QString schema = sql::scalar(owner, QStringLiteral("SELECT current_schema()")).toString();
    Plan plan;
    // The functions come first, since the policies in the table statements call them. The role is
    // quoted here for SQL text, while planInPlace() takes it bare, as a value.
    plan.statements = functionStatements(schema, quoted(role));
    for (const SchemaTable &table : schemaTables(owner)) {
        plan.statements += grantStatements(table, quoted(role));
        plan.tables.insert(table.name.toLower(), rightsOf(table));
    }
    // The statements contain the schema, the role, the tables and their company columns, so a new
    // table or a changed rule gives another fingerprint and a new run.
    plan.fingerprint = QString::fromLatin1(
        QCryptographicHash::hash(plan.statements.join(QLatin1Char('\n')).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
    return plan;
}

// Reads only: whether the role already has exactly the rights of the plan.
bool planInPlace(db::Connection &owner, const QString &role, const Plan &plan)
{
    // to_regprocedure() gives NULL for a function that does not exist, so on a fresh database the
    // text is empty and differs from the 64 hex digits.
    const QVariant kept =
        sql::scalar(owner, QStringLiteral("SELECT obj_description(to_regprocedure(?), 'pg_proc')"),
                    {QStringLiteral("%1()").arg(companiesFunction)});
    if (kept.toString() != plan.fingerprint)
        return false;
    // The fingerprint only tells what was once applied; rights may have changed since, so the
    // catalog is read too. Given a list, has_table_privilege() is true if one of them is held, so
    // column 5 must be false on each table.
    QSqlQuery query = sql::run(
        owner,
        QStringLiteral("SELECT LOWER(c.relname), has_table_privilege(?, c.oid, 'SELECT'), "
                       "has_table_privilege(?, c.oid, 'INSERT'), has_table_privilege(?, c.oid, "
                       "'UPDATE'), has_table_privilege(?, c.oid, 'DELETE'), "
                       "has_table_privilege(?, c.oid, 'TRUNCATE, REFERENCES, TRIGGER'), "
                       "c.relrowsecurity, (SELECT COUNT(*) FROM pg_policy p WHERE p.polrelid = "
                       "c.oid) FROM pg_class c WHERE c.relkind IN ('r', 'p') AND c.relnamespace "
                       "= (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"),
        {role, role, role, role, role});
    int tables = 0;
    while (query.next()) {
        const auto expected = plan.tables.constFind(query.value(0).toString());
        if (expected == plan.tables.constEnd())
            continue; // made after the plan was read: the next start sees it
        ++tables;
        const TableRights &rights = *expected;
        const bool writes[] = {query.value(2).toBool(), query.value(3).toBool(),
                               query.value(4).toBool()};
        if (query.value(1).toBool() != rights.read || query.value(5).toBool() ||
            query.value(6).toBool() != rights.rowSecurity ||
            query.value(7).toInt() != rights.policies)
            return false;
        for (bool write : writes)
            if (write != rights.write)
                return false;
    }
    // Fewer tables found than planned means that one went away after the plan was read.
    if (tables != plan.tables.size() || mayCreateTables(owner, role))
        return false;
    // An owner that is no superuser cannot take these away, so testing them for it would redo the
    // plan at each start to no effect.
    return !isSuperuser(owner) || !reachesHidden(owner, role);
}

} // namespace

bool roleExists(db::Connection &owner, const QString &role)
{
    return sql::scalar(owner, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role})
        .isValid();
}

QString createRoleStatement(const QString &role)
{
    // One text serves the server, which runs it, and the error message whose reader pastes it into
    // psql, where the semicolon is needed.
    return QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT "
                          "NOREPLICATION NOBYPASSRLS;")
        .arg(quoted(role));
}

QStringList dropClientObjects(db::Connection &owner, const QString &role, bool dropRole)
{
    const QString schema = sql::scalar(owner, QStringLiteral("SELECT current_schema()")).toString();
    // A failure is noted and the next statement still runs, so call this outside a transaction,
    // where the first failure would block the rest. Nothing is dropped with CASCADE: a policy that
    // still calls a function, or a right the role still holds, shows up in the returned list.
    QStringList statements;
    for (const QString &function : {companiesFunction, userFunction})
        statements << QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(function);
    statements << QStringLiteral("DROP TABLE IF EXISTS %1").arg(contextTable);
    if (roleExists(owner, role)) {
        statements
            << QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM %2").arg(quoted(schema), quoted(role));
        if (dropRole)
            statements << QStringLiteral("DROP ROLE %1").arg(quoted(role));
    }
    QStringList failures;
    for (const QString &statement : statements) {
        try {
            run(owner, statement);
        } catch (const rtl::DatabaseError &error) {
            failures << error.message();
        }
    }
    return failures;
}

bool isValidRoleName(const QString &role)
{
    // One character and up to 62 more make 63, the longest name PostgreSQL keeps whole by default.
    // In lower case the name means the same quoted or not.
    static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return pattern.match(role).hasMatch();
}

bool confineClientRole(db::Connection &owner, const QString &role)
{
    if (!isValidRoleName(role))
        throw rtl::DatabaseError(QStringLiteral("Nombre de rol no válido: %1").arg(role));
    createRoleIfMissing(owner, role);
    // A first look without the lock, so that a start with nothing to change writes nothing and
    // waits for no other server.
    if (planInPlace(owner, role, planFor(owner, role)))
        return false;
    // The advisory lock lasts until the transaction ends, so the commit and the rollbacks release
    // it. A failure midway also undoes the grants and policies already made.
    owner.startTransaction();
    try {
        // Servers that start together on one database take turns.
        run(owner, QStringLiteral("SELECT %1(8211, 1)").arg(startLock));
        // Read again under the lock: another server may have just done it.
        const Plan plan = planFor(owner, role);
        if (planInPlace(owner, role, plan)) {
            owner.rollback();
            return false;
        }
        run(owner,
            QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC")
                .arg(quoted(
                    sql::scalar(owner, QStringLiteral("SELECT current_database()")).toString())));
        run(owner,
            QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC")
                .arg(quoted(
                    sql::scalar(owner, QStringLiteral("SELECT current_schema()")).toString())));
        if (isSuperuser(owner)) {
            for (const QString &statement : hidingStatements())
                run(owner, statement);
            keepStartLock(owner);
        }
        for (const QString &statement : plan.statements)
            run(owner, statement);
        // Written in the same transaction as the statements, so a stored fingerprint means that
        // they all ran. Its hex digits need no escaping.
        run(owner, QStringLiteral("COMMENT ON FUNCTION %1() IS '%2'")
                       .arg(companiesFunction, plan.fingerprint));
        // The revokes above take these rights from PUBLIC alone; one granted to the role by name
        // would remain. Throwing here rolls the whole plan back.
        if (mayCreateTables(owner, role))
            throw rtl::DatabaseError(
                QStringLiteral("El rol %1 puede crear tablas en la base; el dueño de la base debe "
                               "quitarle TEMPORARY y CREATE (REVOKE ... FROM PUBLIC)")
                    .arg(role));
        owner.commit();
    } catch (...) {
        owner.rollback();
        throw;
    }
    return true;
}

void checkRestrictedRole(db::Connection &client)
{
    // Must run on the client's connection, where current_user is the role itself. Superusers and
    // BYPASSRLS roles ignore row policies, a table's owner is exempt by default, and a member can
    // take on another role's rights. In the LIKE pattern the backslash makes the underscore
    // literal, so SVX does not match.
    QSqlQuery query = sql::run(
        client, QStringLiteral("SELECT r.rolsuper OR r.rolbypassrls OR r.rolcreaterole, "
                               "EXISTS (SELECT 1 FROM pg_tables WHERE tableowner = current_user), "
                               "EXISTS (SELECT 1 FROM pg_auth_members WHERE member = r.oid), "
                               "EXISTS (SELECT 1 FROM information_schema.table_privileges WHERE "
                               "grantee = current_user AND UPPER(table_name) LIKE 'SV\\_%%') "
                               "FROM pg_roles r WHERE r.rolname = current_user"));
    if (!query.next())
        throw rtl::DatabaseError(QStringLiteral("No se pudo leer el rol de la conexión cliente"));
    const QString role = sql::scalar(client, QStringLiteral("SELECT current_user")).toString();
    if (query.value(0).toBool() || query.value(1).toBool() || query.value(2).toBool() ||
        query.value(3).toBool())
        throw rtl::DatabaseError(
            QStringLiteral("El rol %1 de las sentencias de los clientes tiene privilegios de más "
                           "(superusuario, dueño de tablas, miembro de otros roles o acceso a las "
                           "tablas del servidor): use un rol sin privilegios propios")
                .arg(role));
}

bool seesOtherSessions(db::Connection &client)
{
    // Without a role argument the privilege functions ask about the current user, so this too
    // needs the client's connection. Unlike reachesHidden(), it leaves out the lock and
    // notification functions.
    QStringList rights{
        QStringLiteral("has_table_privilege('%1', 'SELECT')").arg(QLatin1String(sessionsView))};
    for (const char *function : sessionFunctions)
        rights << QStringLiteral("has_function_privilege('%1', 'EXECUTE')")
                      .arg(QLatin1String(function));
    return sql::scalar(client, QStringLiteral("SELECT ") + rights.join(QLatin1String(" OR ")))
        .toBool();
}

void setClientCompanies(db::Connection &owner, int backendPid, const QString &user,
                        const QList<int> &companies)
{
    // Companies 1 and 3 become {1,3}; an empty list becomes {}, which matches no company.
    QStringList codes;
    for (int company : companies)
        codes << QString::number(company);
    const QString array = QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}');
    // The backend's process id is the primary key, so setting a connection's next user, or a new
    // backend with a reused id, replaces the old row. The client sees it once it is committed. The
    // user is cut to fit CHAR(8), whose padding the function trims.
    sql::run(owner,
             QStringLiteral("INSERT INTO %1 (PID_BACK, COD_USUA, EMP_SESI) VALUES (?, ?, "
                            "CAST(? AS SMALLINT[])) ON CONFLICT (PID_BACK) DO UPDATE SET "
                            "COD_USUA = EXCLUDED.COD_USUA, EMP_SESI = EXCLUDED.EMP_SESI")
                 .arg(contextTable),
             {backendPid, user.left(8), array});
}

int backendPid(db::Connection &connection)
{
    // For setClientCompanies(), ask this on the client's connection: the policies look up the
    // backend that runs the statement, not the owner's.
    return sql::scalar(connection, QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

} // namespace appserver::pgrole
