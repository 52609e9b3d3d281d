/*
 * Prepares a new database: it creates the schema, registers the module's program and, on request,
 * loads demo data and demo accounts. The schema comes first because the later steps write to its
 * tables, and the program row precedes the demo users because their rights refer to that program.
 * No step catches exceptions, so a failure ends the run at that point and reaches the caller.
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

#include <QElapsedTimer>

namespace appserver
{

void initDatabase(ServerConnection &server, const InitOptions &options, const MailboxCipher &cipher,
                  const QString &clientRole)
{
    db::Connection &connection = server.connection();
    QSqlDatabase database = connection.database();
    suitedb::createSchema(database);
    // The session-store table and the confined client role are set up for PostgreSQL only; other
    // engines go straight to the program row.
    if (server.isPostgres()) {
        PgSessionStore::createTable(connection);
        pgrole::confineClientRole(connection, clientRole);
    }
    // ACT_HORA is stamped in local time, unlike the UTC stamps of the host sessions.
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
        // Rights are granted on the same code that was inserted into GN_PROGR above, which
        // ProgramLogin looks up.
        user.program = moduleProgram;
        user.password = options.demoPassword;
        saveUser(connection, user, cipher);
    }
    log::info(QStringLiteral("datos de demostración cargados en %1 ms").arg(timer.elapsed()));
    if (!options.demoPassword)
        log::warning(QStringLiteral("los usuarios de demostración no tienen contraseña: "
                                    "use init --password-stdin o user add ... --password-stdin"));
}

} // namespace appserver
