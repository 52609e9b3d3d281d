/*
 * Readies a PostgreSQL database for serving: creates the shared session table when it is missing
 * and brings the client role's rights up to date, on the owner's connection. Lock waits are
 * bounded, and an attempt that ends in LockBusy is repeated after a pause until the total wait is
 * used up; other errors end the start at once. A stop request is looked for before each attempt
 * and during the pauses, and leaves as StartStopped.
 */
#include "PgStartup.h"

#include "PgClientRole.h"
#include "PgSessionStore.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "WorkerDatabase.h"

#include "rtl/Exception.h"

#include <QElapsedTimer>
#include <QThread>

namespace appserver
{

namespace
{

// Waits `milliseconds`, looking at `stopRequested` every tenth of a second.
void pause(int milliseconds, const std::function<bool()> &stopRequested)
{
    QElapsedTimer clock;
    clock.start();
    // Whole steps of 100: a wait of 250 sleeps three times and ends after about 300.
    while (clock.elapsed() < milliseconds) {
        if (stopRequested())
            throw StartStopped();
        QThread::msleep(100);
    }
}

} // namespace

void preparePgDatabase(ServerConnection &check, const QString &clientRole, const StartWait &wait,
                       const std::function<bool()> &stopRequested)
{
    db::Connection &owner = check.connection();
    // `false` sets it for the whole session, not one transaction, so it holds for every attempt
    // below.
    sql::run(owner, QStringLiteral("SELECT set_config('lock_timeout', ?, false)"),
             {QString::number(wait.lockTimeoutMilliseconds)});
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    for (;;) {
        if (stopRequested())
            throw StartStopped();
        try {
            // The sessions all servers share: made by init, here only when
            // missing.
            if (!sql::scalar(owner, QStringLiteral("SELECT to_regclass('sv_sesio') IS NOT NULL"))
                     .toBool())
                PgSessionStore::createTable(owner);
            if (pgrole::confineClientRole(owner, clientRole))
                log::info(QStringLiteral("permisos y políticas del rol %1 puestos al día")
                              .arg(clientRole));
            break;
        } catch (const pgrole::LockBusy &busy) {
            // Looked at only after a failed attempt, in whole seconds: with a total of 30, a
            // failure at 29.9 seconds still waits and one at 30.0 gives up.
            if (waited.elapsed() / 1000 >= wait.totalSeconds)
                throw rtl::DatabaseError(
                    QStringLiteral("No se pudieron poner al día los permisos del rol %1: otras "
                                   "sesiones siguen usando las tablas tras %2 segundos de "
                                   "espera (%3); inicie el servidor cuando terminen")
                        .arg(clientRole)
                        .arg(wait.totalSeconds)
                        .arg(busy.message().trimmed()));
            if (!told)
                log::warning(QStringLiteral("permisos del rol %1 por poner al día: se espera a que "
                                            "otras sesiones suelten las tablas que usan (%2)")
                                 .arg(clientRole, busy.message().trimmed()));
            told = true;
            pause(wait.pauseMilliseconds, stopRequested);
        }
    }
    // 0 turns the time-out off: later statements on this connection wait for locks without limit.
    sql::run(owner, QStringLiteral("SELECT set_config('lock_timeout', '0', false)"));
}

} // namespace appserver
