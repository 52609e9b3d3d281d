// EjecutarSQL: one data statement of the client with its values bound in
// order to its parameters.
#include "Operations.h"
#include "ServerLog.h"
#include "StatementGuard.h"
#include "VariantArgs.h"
#include "WorkerDatabase.h"

#include "db/Connection.h"
#include "db/Params.h"

namespace appserver
{

namespace
{

// "PG" is the one driver id read as PostgreSQL; whatever else the connection reports is scanned by
// SQLite's rules.
suitedb::Dialect dialectOf(const ServerConnection &database)
{
    return database.url().driverId == QLatin1String("PG") ? suitedb::Dialect::Postgres
                                                          : suitedb::Dialect::Sqlite;
}

} // namespace

// The request in args[0] is a list: the statement first, then its values. The result is 1 with the
// affected rows in args[1] and an empty args[2], or 0 with args[1] emptied and the message in
// args[2]. Exceptions not derived from rtl::Exception pass through to the caller.
rtl::Variant ejecutarSql(CallContext &context, QList<rtl::Variant> &args)
{
    const rtl::Variant request = args[0];
    const QString statement = rtl::varToStr(element(request, 0));
    try {
        checkClientStatement(statement, StatementUse::Write, dialectOf(context.database));
        db::Params params;
        params.parseSql(statement);
        // Element 0 is the statement, so a request of 3 elements brings 2 values; an empty request
        // gives -1, which the message shows as 0.
        const int values = elementCount(request) - 1;
        if (values != params.count())
            throw rtl::DatabaseError(
                QStringLiteral("La sentencia tiene %1 parámetros y la solicitud trae %2 valores")
                    .arg(params.count())
                    .arg(std::max(values, 0)));
        for (int i = 0; i < params.count(); ++i)
            params[i].setValue(element(request, i + 1));
        int affected = 0;
        {
            ClientStatementScope scope(context.database, confinementOf(context.session),
                                       ClientAccess::Write);
            // The rows are counted before the commit; an exception here leaves the block without
            // reaching it.
            affected = scope.rowsAffected(scope.connection().execSql(statement, params));
            scope.commit();
        }
        args[1] = rtl::Variant(affected);
        args[2] = QString();
        return rtl::Variant(1);
    } catch (const rtl::Exception &error) {
        log::warning(QStringLiteral("EjecutarSQL falló (usuario %1): %2")
                         .arg(context.session.user, error.message()));
        args[1] = rtl::Variant();
        args[2] = error.message();
        return rtl::Variant(0);
    }
}

} // namespace appserver
