#include "ProviderService.h"

#include "MailboxPasswords.h"
#include "ProviderCatalog.h"
#include "ServerContext.h"
#include "ServerErrors.h"
#include "StatementGuard.h"
#include "WorkerDatabase.h"

#include "db/Connection.h"
#include "db/Provider.h"
#include "db/Query.h"

namespace appserver
{

namespace
{

suitedb::Dialect dialectOf(const ServerConnection &database)
{
    return database.url().driverId == QLatin1String("PG") ? suitedb::Dialect::Postgres
                                                          : suitedb::Dialect::Sqlite;
}

// The statement a request runs: the client's, or the provider's own.
QString statementOf(const ProviderInfo &provider, const QString &commandText)
{
    const QString text = commandText.trimmed().isEmpty() ? provider.ownStatement : commandText;
    if (text.trimmed().isEmpty())
        throw Refused(
            QStringLiteral("El proveedor %1 necesita la sentencia del cliente").arg(provider.name));
    return text;
}

// A provider over a query of the worker's connection.
struct ServedProvider {
    explicit ServedProvider(ServerConnection &database, const ProviderInfo &info)
    {
        query.setObjectName(info.name);
        query.setConnection(&database.connection());
        provider.setObjectName(info.name);
        provider.setQuery(&query);
        provider.setUpdateMode(db::Provider::UpdateMode::WhereKeyOnly);
    }
    db::Query query;
    db::Provider provider;
};

// The delta without the columns the provider never writes.
db::DataPacket withoutColumns(const db::DataPacket &delta, const QStringList &columns)
{
    QList<int> kept;
    db::FieldDefs defs;
    for (int c = 0; c < delta.fieldDefs().size(); ++c) {
        if (columns.contains(delta.fieldDefs().at(c).name, Qt::CaseInsensitive))
            continue;
        kept << c;
        defs << delta.fieldDefs().at(c);
    }
    if (kept.size() == delta.fieldDefs().size())
        return delta;
    db::DataPacket out(defs);
    out.params() = delta.params();
    for (int row = 0; row < delta.rowCount(); ++row) {
        const int copy = out.appendRow(delta.rowState(row));
        for (int c = 0; c < kept.size(); ++c)
            if (!delta.isNull(row, kept.at(c)))
                out.setValue(copy, c, delta.value(row, kept.at(c)));
    }
    return out;
}

} // namespace

db::DataPacket fetchRecords(CallContext &context, const ProviderInfo &info,
                            const QString &commandText, const db::Params &params)
{
    const QString statement = statementOf(info, commandText);
    checkClientStatement(statement, StatementUse::Read, dialectOf(context.database));
    ServedProvider served(context.database, info);
    served.query.setSqlText(statement);
    db::DataPacket packet;
    {
        ClientStatementScope scope(context.database, ClientAccess::Read);
        packet = served.provider.getRecords(QString(), params);
    }
    revealOwnMailboxPassword(packet, context.session.user, context.server.cipher);
    return packet;
}

int executeStatement(CallContext &context, const ProviderInfo &info, const QString &commandText,
                     const db::Params &params)
{
    if (!info.canExecute)
        throw Refused(QStringLiteral("El proveedor %1 solo lee datos").arg(info.name));
    const QString statement = statementOf(info, commandText);
    checkClientStatement(statement, StatementUse::Write, dialectOf(context.database));
    ServedProvider served(context.database, info);
    served.query.setSqlText(statement);
    ClientStatementScope scope(context.database, ClientAccess::Write);
    served.provider.execute(QString(), params);
    return served.query.rowsAffected();
}

db::ApplyResult applyDelta(CallContext &context, const ProviderInfo &info,
                           const db::DataPacket &delta, int maxErrors)
{
    if (info.mainTable.isEmpty())
        throw Refused(QStringLiteral("El proveedor %1 no escribe cambios").arg(info.name));
    ServedProvider served(context.database, info);
    served.query.setSqlText(QStringLiteral("SELECT * FROM %1").arg(info.mainTable));
    served.query.setUpdateTableName(info.mainTable);
    served.provider.setUpdateTableName(info.mainTable);
    ClientStatementScope scope(context.database, ClientAccess::Write);
    return served.provider.applyUpdates(withoutColumns(delta, info.protectedColumns), maxErrors);
}

} // namespace appserver
