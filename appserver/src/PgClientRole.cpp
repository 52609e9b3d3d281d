/*
 * Sets up and checks the restricted PostgreSQL role under which client statements run.
 * confineClientRole, on the owner's connection, creates the role, resets its grants and writes row
 * policies; checkRestrictedRole and seesOtherSessions then ask, on a client connection, what the
 * role can really do. The policies call two functions that look up the current backend's process
 * number in a context table. setClientCompanies fills that table through the owner, with the
 * number backendPid returns for the client connection, and until it has done so the company
 * policies let no row through.
 */
#include "PgClientRole.h"

#include "ProtectedTables.h"
#include "ServerSql.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QRegularExpression>
#include <QStringList>

namespace appserver::pgrole
{

namespace
{

const QString contextTable = QStringLiteral("SV_CLIEN");
const QString companiesFunction = QStringLiteral("sv_empresas_cliente");
const QString userFunction = QStringLiteral("sv_usuario_cliente");
const QString companyPolicy = QStringLiteral("sv_empresas");
const QString ownRowPolicy = QStringLiteral("sv_usuario_propio");

// Doubles inner quotes, as SQL identifiers need: a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void run(db::Connection &connection, const QString &statement)
{
    connection.execSql(statement);
}

// Takes the plain name, because the catalog lookup compares text; only the CREATE statement needs
// it quoted.
void createRoleIfMissing(db::Connection &owner, const QString &role)
{
    if (sql::scalar(owner, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role})
            .isValid())
        return;
    try {
        run(owner, QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                  "NOINHERIT NOREPLICATION NOBYPASSRLS")
                       .arg(quoted(role)));
    } catch (const rtl::DatabaseError &) {
        // Another server may have created it meanwhile.
        if (!sql::scalar(owner, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role})
                 .isValid())
            throw;
    }
}

struct SchemaTable {
    QString name;
    bool hasCompany = false;
};

// Lists the base tables of the current schema, not its views, and notes which have the company
// column. The column name is compared in lower case on both sides, so the case it was created with
// does not matter.
QList<SchemaTable> schemaTables(db::Connection &owner)
{
    QSqlQuery query = sql::run(
        owner,
        QStringLiteral("SELECT t.table_name, EXISTS (SELECT 1 FROM "
                       "information_schema.columns c WHERE c.table_schema = t.table_schema "
                       "AND c.table_name = t.table_name AND LOWER(c.column_name) = ?) "
                       "FROM information_schema.tables t WHERE t.table_schema = "
                       "current_schema() AND t.table_type = 'BASE TABLE' ORDER BY 1"),
        {QString::fromLatin1(companyColumn).toLower()});
    QList<SchemaTable> tables;
    while (query.next())
        tables << SchemaTable{query.value(0).toString(), query.value(1).toBool()};
    return tables;
}

// Expects the role already quoted. It revokes everything first, which in PostgreSQL also drops
// column grants, and then builds the rights up again, so a repeated run ends in the same state and
// a right removed from this code does not linger. Server tables stop right after the revoke.
void grantTable(db::Connection &owner, const SchemaTable &table, const QString &role)
{
    const QString name = quoted(table.name);
    run(owner, QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2").arg(name, role));
    if (isServerTableName(table.name))
        return;
    run(owner, QStringLiteral("GRANT SELECT ON %1 TO %2").arg(name, role));
    // Account tables stay read-only as a whole; the user table gets a few columns back below.
    if (!isAccountTableName(table.name))
        run(owner, QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2").arg(name, role));
    if (table.name.compare(QLatin1String(userTable), Qt::CaseInsensitive) == 0) {
        // A user changes his own row's name and mailbox, nothing else.
        run(owner, QStringLiteral("GRANT UPDATE (%1) ON %2 TO %3")
                       .arg(ownAccountColumns().join(QLatin1String(", ")), name, role));
        // With row security on and no policy for a command, PostgreSQL shows the role no rows, so
        // reading needs its own policy besides the one for updates.
        run(owner, QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name));
        // CREATE POLICY fails on a name that exists, so the policies of an earlier run are dropped
        // first.
        for (const QString &policy : {ownRowPolicy, ownRowPolicy + QStringLiteral("_lee")})
            run(owner, QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(policy, name));
        run(owner, QStringLiteral("CREATE POLICY %1_lee ON %2 FOR SELECT TO %3 USING (true)")
                       .arg(ownRowPolicy, name, role));
        // USING picks the rows that may be changed and WITH CHECK tests the new version, so a user
        // cannot hand his row to another code. Without a context row the function gives null, the
        // comparison is not true and no row can be updated.
        run(owner,
            QStringLiteral("CREATE POLICY %1 ON %2 FOR UPDATE TO %3 USING (RTRIM(%4) = "
                           "%5()) WITH CHECK (RTRIM(%4) = %5())")
                .arg(ownRowPolicy, name, role, QLatin1String(accountUserColumn), userFunction));
    }
    if (!table.hasCompany)
        return;
    // With companies {1,3} in the context, a row of company 3 passes and one of company 2 does
    // not; with {} none passes.
    const QString rule = QStringLiteral("%1 = ANY (%2())")
                             .arg(QString::fromLatin1(companyColumn), companiesFunction);
    // The tables' owner is not bound by this, because row security is enabled but not forced.
    run(owner, QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name));
    run(owner, QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(companyPolicy, name));
    // No command is named, so the policy covers reading, inserting, updating and deleting alike.
    run(owner, QStringLiteral("CREATE POLICY %1 ON %2 TO %3 USING (%4) WITH CHECK (%4)")
                   .arg(companyPolicy, name, role, rule));
}

// Must run before the tables are listed and granted: the context table then goes through
// grantTable like the others, and the policies can refer to functions that exist. The table itself
// comes first because PostgreSQL checks a SQL function's body when it is created.
void createCompaniesFunction(db::Connection &owner, const QString &role)
{
    // The schema is pinned in each function's search_path, with pg_temp last, so that the caller's
    // own path or temporary tables cannot change which table the function reads.
    const QString schema = sql::scalar(owner, QStringLiteral("SELECT current_schema()")).toString();
    run(owner, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (PID_BACK INTEGER NOT NULL PRIMARY "
                              "KEY, COD_USUA CHAR(8) NOT NULL, EMP_SESI SMALLINT[] NOT NULL)")
                   .arg(contextTable));
    // Security definer: the role reads its own companies without any
    // privilege on the table that holds them.
    run(owner,
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS SMALLINT[] LANGUAGE sql STABLE "
                       "SECURITY DEFINER SET search_path = %2, pg_temp AS 'SELECT COALESCE("
                       "(SELECT EMP_SESI FROM %3 WHERE PID_BACK = pg_backend_pid()), "
                       "CAST(''{}'' AS SMALLINT[]))'")
            .arg(companiesFunction, quoted(schema), contextTable));
    // Returns null for a backend without a context row, where the companies function returns an
    // empty array. RTRIM removes the padding of CHAR(8).
    run(owner, QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS TEXT LANGUAGE sql STABLE "
                              "SECURITY DEFINER SET search_path = %2, pg_temp AS 'SELECT RTRIM("
                              "COD_USUA) FROM %3 WHERE PID_BACK = pg_backend_pid()'")
                   .arg(userFunction, quoted(schema), contextTable));
    // PostgreSQL lets PUBLIC execute a new function by default, so that is taken back before the
    // role gets its own grant.
    for (const QString &function : {companiesFunction, userFunction}) {
        run(owner, QStringLiteral("REVOKE ALL ON FUNCTION %1() FROM PUBLIC").arg(function));
        run(owner, QStringLiteral("GRANT EXECUTE ON FUNCTION %1() TO %2").arg(function, role));
    }
    run(owner, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(quoted(schema), role));
}

// What the grants must have left: no table of its own, temporary or not.
void checkNoCreation(db::Connection &owner, const QString &role)
{
    // Asks for the effective rights, including those that come through PUBLIC, since a REVOKE by
    // someone who may not revoke can end in a mere warning. The name goes in as a text value, so
    // it must be the unquoted one.
    QSqlQuery query =
        sql::run(owner,
                 QStringLiteral("SELECT has_database_privilege(?, "
                                "current_database(), 'TEMPORARY'), "
                                "has_schema_privilege(?, current_schema(), 'CREATE')"),
                 {role, role});
    query.next();
    if (query.value(0).toBool() || query.value(1).toBool())
        throw rtl::DatabaseError(
            QStringLiteral("El rol %1 puede crear tablas en la base; el dueño de la base debe "
                           "quitarle TEMPORARY y CREATE (REVOKE ... FROM PUBLIC)")
                .arg(role));
}

// What shows a role the statement texts of its own other sessions, or lets
// it cancel or end them.
const char *const sessionsView = "pg_catalog.pg_stat_activity";
// Written with their argument types because both REVOKE and has_function_privilege identify a
// function by its full signature.
const char *const sessionFunctions[] = {
    "pg_catalog.pg_stat_get_activity(integer)", "pg_catalog.pg_stat_get_backend_activity(integer)",
    "pg_catalog.pg_cancel_backend(integer)", "pg_catalog.pg_terminate_backend(integer, bigint)"};

// Every client statement runs as the one restricted role, and PostgreSQL
// shows a role the statement texts of its own sessions and lets it cancel
// or end them. Only a superuser may take that from PUBLIC, so an owner that
// is not one leaves it as it is (seesOtherSessions tells).
void hideOtherSessions(db::Connection &owner)
{
    if (!sql::scalar(owner, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = "
                                           "current_user"))
             .toBool())
        return;
    run(owner, QStringLiteral("REVOKE SELECT ON %1 FROM PUBLIC").arg(QLatin1String(sessionsView)));
    for (const char *function : sessionFunctions)
        run(owner, QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM PUBLIC")
                       .arg(QLatin1String(function)));
}

} // namespace

bool isValidRoleName(const QString &role)
{
    // One leading character and up to 62 more make 63, PostgreSQL's limit for an identifier. Lower
    // case alone means the name reads the same quoted or not.
    static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return pattern.match(role).hasMatch();
}

void confineClientRole(db::Connection &owner, const QString &role)
{
    if (!isValidRoleName(role))
        throw rtl::DatabaseError(QStringLiteral("Nombre de rol no válido: %1").arg(role));
    // Kept outside the transaction: a failed CREATE ROLE would abort it, and the second lookup
    // that follows such a failure could not run.
    createRoleIfMissing(owner, role);
    const QString roleName = quoted(role);
    owner.startTransaction();
    try {
        // Servers that start together on one database take turns.
        sql::run(owner, QStringLiteral("SELECT pg_advisory_xact_lock(8211, 1)"));
        // Every role has what PUBLIC has, so a revoke from the client role alone would leave it
        // able to create temporary tables.
        run(owner,
            QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC")
                .arg(quoted(
                    sql::scalar(owner, QStringLiteral("SELECT current_database()")).toString())));
        run(owner,
            QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC")
                .arg(quoted(
                    sql::scalar(owner, QStringLiteral("SELECT current_schema()")).toString())));
        hideOtherSessions(owner);
        createCompaniesFunction(owner, roleName);
        for (const SchemaTable &table : schemaTables(owner))
            grantTable(owner, table, roleName);
        // Sees the uncommitted revokes of this transaction, and a failure here undoes all of them.
        checkNoCreation(owner, role);
        owner.commit();
    } catch (...) {
        // Grants and policies go back to what they were, but a role created above remains.
        owner.rollback();
        throw;
    }
}

void checkRestrictedRole(db::Connection &client)
{
    // Each of the four columns is true for one kind of excess: role attributes, owned tables,
    // membership in other roles, and grants on server tables. The backslash makes the underscore
    // literal, so SV_CLIEN matches and SVX does not.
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
    // Without a role argument these functions test the current user, so the query must run on the
    // client connection. The terms are joined with OR: one remaining right is enough for true.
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
    QStringList codes;
    for (int company : companies)
        codes << QString::number(company);
    // Builds an array literal: companies 1 and 3 give {1,3}, and an empty list gives {}, which
    // hides every row under a company policy.
    const QString array = QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}');
    // A process number can come back for another connection, or the same one can change user, so
    // an existing row is overwritten whole. The user is cut to the 8 characters the column holds.
    sql::run(owner,
             QStringLiteral("INSERT INTO %1 (PID_BACK, COD_USUA, EMP_SESI) VALUES (?, ?, "
                            "CAST(? AS SMALLINT[])) ON CONFLICT (PID_BACK) DO UPDATE SET "
                            "COD_USUA = EXCLUDED.COD_USUA, EMP_SESI = EXCLUDED.EMP_SESI")
                 .arg(contextTable),
             {backendPid, user.left(8), array});
}

int backendPid(db::Connection &connection)
{
    // The number is that of the connection passed in, so it has to be the client's, not the
    // owner's, for the policies to find the row.
    return sql::scalar(connection, QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

} // namespace appserver::pgrole
