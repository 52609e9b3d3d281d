/*
 * Fills a database with the schema and the module's program row, and with demo rows and users when
 * asked, then puts it back if a step fails. initDatabase notes which tables and role exist before
 * the work, lets fillDatabase do it, and on an rtl::Exception hands those notes to undoInit. The
 * undo depends on that order: whatever is absent from the notes counts as made by this run and is
 * dropped.
 */
#include "InitCommand.h"

#include "PgClientRole.h"
#include "PgSessionStore.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "UserAdmin.h"
#include "WorkerDatabase.h"

#include "suitedb/DemoData.h"
#include "suitedb/Schema.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QStringList>

namespace appserver
{

namespace
{

// Names come back in lower case, so lists taken before and after the work compare equal however
// the driver spells them, and so does the literal sv_clien.
QStringList tablesOf(QSqlDatabase &database)
{
    QStringList tables;
    for (const QString &table : database.tables(QSql::Tables))
        tables << table.toLower();
    return tables;
}

// A failed init takes away what it made, so that the database is as it
// was and init can run again: the tables it created (with their grants and
// policies) and on PostgreSQL the client role's functions, and the role
// when init created it.
void undoInit(ServerConnection &server, const QStringList &tablesBefore, const QString &clientRole,
              bool roleMade)
{
    // An open transaction goes first: PostgreSQL refuses further statements in a failed one, and
    // tables created inside it vanish with the rollback. The list of tables is therefore read only
    // afterwards.
    db::Connection &connection = server.connection();
    if (connection.inTransaction())
        connection.rollback();
    QSqlDatabase database = connection.database();
    // The tables are dropped in the order the driver lists them, so on PostgreSQL CASCADE is
    // needed to get past foreign keys between them. SQLite has no such clause.
    const QString cascade = server.isPostgres() ? QStringLiteral(" CASCADE") : QString();
    QStringList failures;
    const QStringList tablesNow = tablesOf(database);
    for (const QString &table : tablesNow) {
        if (tablesBefore.contains(table) || table.startsWith(QLatin1String("sqlite_")))
            continue;
        // A table that cannot be dropped does not end the loop: its message is kept for the log
        // and the rest are still tried.
        try {
            connection.execSql(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(table, cascade));
        } catch (const rtl::DatabaseError &error) {
            failures << error.message();
        }
    }
    // If sv_clien was there before this run, the client role's objects are left alone, since an
    // existing schema may be using them.
    if (server.isPostgres() && !tablesBefore.contains(QStringLiteral("sv_clien")))
        failures += pgrole::dropClientObjects(connection, clientRole, roleMade);
    if (failures.isEmpty())
        log::info(QStringLiteral("init no terminó: se quitó lo que había creado"));
    else
        log::warning(QStringLiteral("init no terminó y no pudo quitar todo lo que había creado: %1")
                         .arg(failures.join(QLatin1String("; "))));
}

void fillDatabase(ServerConnection &server, const InitOptions &options, const MailboxCipher &cipher,
                  const QString &clientRole)
{
    db::Connection &connection = server.connection();
    QSqlDatabase database = connection.database();
    suitedb::createSchema(database);
    if (server.isPostgres()) {
        PgSessionStore::createTable(connection);
        pgrole::confineClientRole(connection, clientRole);
    }
    // This row is written with or without demo data; the demo users saved below name the same
    // program code.
    sql::run(
        connection,
        QStringLiteral("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, ACT_USUA, ACT_HORA, ACT_ESTA) "
                       "VALUES (?, ?, ?, ?, 'A')"),
        {moduleProgram, QStringLiteral("Exportación de movimientos contables"),
         QStringLiteral("SERVIDOR"),
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))});
    log::info(QStringLiteral("esquema creado en %1").arg(server.url().displayText));
    if (!options.demo)
        return;

    QElapsedTimer timer;
    timer.start();
    suitedb::DemoOptions demo;
    demo.movementRows = options.movementRows;
    suitedb::fillDemoData(database, demo);
    for (const suitedb::DemoUser &demoUser : suitedb::demoUsers()) {
        UserAccount user;
        user.code = demoUser.code;
        user.name = demoUser.name;
        user.companies = demoUser.companies;
        user.typeLetter = demoUser.typeLetter;
        user.rights = demoUser.rights;
        user.program = moduleProgram;
        // The optional goes on as it is: an absent password is not the same as an empty one.
        user.password = options.demoPassword;
        saveUser(connection, user, cipher);
    }
    log::info(QStringLiteral("datos de demostración cargados en %1 ms").arg(timer.elapsed()));
    if (!options.demoPassword)
        log::warning(QStringLiteral("los usuarios de demostración no tienen contraseña: "
                                    "use init --password-stdin o user add ... --password-stdin"));
}

} // namespace

void initDatabase(ServerConnection &server, const InitOptions &options, const MailboxCipher &cipher,
                  const QString &clientRole)
{
    QSqlDatabase database = server.connection().database();
    // Must be read before fillDatabase. When init is run on a database that already has the
    // schema, createSchema fails, both lists are equal and undoInit drops no table.
    const QStringList tablesBefore = tablesOf(database);
    const bool roleExisted =
        server.isPostgres() && pgrole::roleExists(server.connection(), clientRole);
    try {
        fillDatabase(server, options, cipher, clientRole);
    } catch (const rtl::Exception &) {
        // The last argument says only that the role was absent at the start on PostgreSQL; the
        // failure may have come before the role was created.
        undoInit(server, tablesBefore, clientRole, server.isPostgres() && !roleExisted);
        throw;
    }
}

} // namespace appserver
