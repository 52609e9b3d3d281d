/*
 * Runs what clients ask of a provider: reading records as a stream or whole, executing a
 * statement, or applying a delta. Client text is first checked against the kind of use; then a
 * ClientStatementScope, built from the session's confinement, supplies the connection on which a
 * temporary query and provider do the work. Reads end without a commit here, while the two writing
 * calls commit as their last step, so an exception on the way skips it. fetchRecords is built on
 * streamRecords and so passes through the same checks.
 */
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

#include <QSqlRecord>

namespace appserver
{

namespace
{

// Every driver other than PG is taken as SQLite.
suitedb::Dialect dialectOf(const ServerConnection &database)
{
    return database.url().driverId == QLatin1String("PG") ? suitedb::Dialect::Postgres
                                                          : suitedb::Dialect::Sqlite;
}

// The statement a request runs: the client's, or the provider's own.
QString statementOf(const ProviderInfo &provider, const QString &commandText)
{
    // Text of blanks only counts as none, so the provider's own statement runs; if that is empty
    // too, the request is refused.
    const QString text = commandText.trimmed().isEmpty() ? provider.ownStatement : commandText;
    if (text.trimmed().isEmpty())
        throw Refused(
            QStringLiteral("El proveedor %1 necesita la sentencia del cliente").arg(provider.name));
    return text;
}

// A provider over a query of the connection that runs client statements.
struct ServedProvider {
    explicit ServedProvider(db::Connection &connection, const ProviderInfo &info)
    {
        query.setObjectName(info.name);
        query.setConnection(&connection);
        provider.setObjectName(info.name);
        provider.setQuery(&query);
        provider.setUpdateMode(db::Provider::UpdateMode::WhereKeyOnly);
    }
    // Declared before `provider`, which keeps a pointer to it, so that it is destroyed after it.
    db::Query query;
    db::Provider provider;
};

// The delta without the columns the provider never writes.
db::DataPacket withoutColumns(const db::DataPacket &delta, const QStringList &columns)
{
    // Maps each output column to its source column: when the second of three is dropped, this
    // holds 0 and 2, and output column 1 reads source column 2.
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
        // The row state goes along, since it tells the apply whether the row is an insert, a
        // change or a deletion.
        const int copy = out.appendRow(delta.rowState(row));
        for (int c = 0; c < kept.size(); ++c)
            if (!delta.isNull(row, kept.at(c)))
                out.setValue(copy, c, delta.value(row, kept.at(c)));
    }
    return out;
}

// A delta may only name columns of the table it changes.
void checkDeltaColumns(db::Connection &connection, const QString &table,
                       const db::DataPacket &delta)
{
    // PostgreSQL keeps unquoted names in lower case.
    QSqlRecord columns = connection.database().record(table);
    if (columns.isEmpty())
        columns = connection.database().record(table.toLower());
    if (columns.isEmpty())
        return; // the table itself is missing: the apply reports it
    QStringList unknown;
    // QSqlRecord::indexOf ignores case, so NOM_TERC in a delta matches PostgreSQL's nom_terc.
    for (const db::FieldDef &def : delta.fieldDefs())
        if (columns.indexOf(def.name) < 0)
            unknown << def.name;
    if (!unknown.isEmpty())
        throw BadRequest(QStringLiteral("El delta trae columnas que la tabla %1 no tiene: %2")
                             .arg(table, unknown.join(QLatin1String(", "))));
}

} // namespace

void streamRecords(CallContext &context, const ProviderInfo &info, const QString &commandText,
                   const db::Params &params, const PacketSizes &sizes, const PacketSink &take)
{
    const QString statement = statementOf(info, commandText);
    // Comes before the scope, so a refused statement never gets a connection.
    checkClientStatement(statement, StatementUse::Read, dialectOf(context.database));
    ClientStatementScope scope(context.database, confinementOf(context.session),
                               ClientAccess::Fetch);
    // Declared after the scope, so that the query is gone before the scope that lends its
    // connection ends.
    ServedProvider served(scope.connection(), info);
    served.query.setSqlText(statement);
    served.provider.streamRecords(
        QString(), params, sizes.first, sizes.later, [&](db::DataPacket &packet) {
            // Done on every packet before it is passed on, so streamed and whole replies carry the
            // same values.
            revealOwnMailboxPassword(packet, context.session.user, context.server.cipher);
            return take(packet);
        });
}

db::DataPacket fetchRecords(CallContext &context, const ProviderInfo &info,
                            const QString &commandText, const db::Params &params)
{
    // Gathered from the packets of the stream, so that a reply past the
    // bound is refused once it reaches it, never built whole first. Every
    // packet but the last holds at least packetBytes of values.
    const qint64 bound = qint64(context.server.settings.maxReplyMib) << 20;
    // A quarter of the bound at most, so that a small bound is still measured in several steps: 1
    // MiB gives packets of 256 KiB, and 4 MiB or more gives packets of 1 MiB.
    const qint64 packetBytes = std::min<qint64>(qint64(1) << 20, bound / 4);
    db::DataPacket whole;
    bool first = true;
    qint64 fullPackets = -1; // the packet in hand may be the last
    streamRecords(
        context, info, commandText, params, {packetBytes, packetBytes},
        [&](db::DataPacket &packet) {
            if (first) {
                // The columns are taken from the first packet; if none arrives, the result stays
                // an empty packet.
                whole = db::DataPacket(packet.fieldDefs());
                first = false;
            }
            for (int row = 0; row < packet.rowCount(); ++row) {
                const db::RecordId record = whole.store().newRecord();
                whole.store().copyRecordFrom(packet.store(), packet.recordOf(row), record);
                whole.appendRecord(record, db::RowState::Unmodified);
            }
            // Counts the packets before this one, which are surely full. With a bound of 8 MiB and
            // packets of 1 MiB, the ninth gives 8 MiB and passes, and the tenth gives 9 MiB and is
            // refused.
            if (++fullPackets * packetBytes > bound)
                throw Refused(QStringLiteral("La respuesta supera los %1 MiB permitidos de una "
                                             "consulta entera; acote la selección o pida el "
                                             "formato compacto")
                                  .arg(context.server.settings.maxReplyMib));
            return true;
        });
    return whole;
}

int executeStatement(CallContext &context, const ProviderInfo &info, const QString &commandText,
                     const db::Params &params)
{
    // Tested before the text is looked at, so such a provider refuses any statement, even a valid
    // one.
    if (!info.canExecute)
        throw Refused(QStringLiteral("El proveedor %1 solo lee datos").arg(info.name));
    const QString statement = statementOf(info, commandText);
    checkClientStatement(statement, StatementUse::Write, dialectOf(context.database));
    ClientStatementScope scope(context.database, confinementOf(context.session),
                               ClientAccess::Write);
    ServedProvider served(scope.connection(), info);
    served.query.setSqlText(statement);
    served.provider.execute(QString(), params);
    // The scope has the last word on the count the caller gets, and is asked before the commit.
    const int affected = scope.rowsAffected(served.query.rowsAffected());
    scope.commit();
    return affected;
}

db::ApplyResult applyDelta(CallContext &context, const ProviderInfo &info,
                           const db::DataPacket &delta, int maxErrors)
{
    if (info.mainTable.isEmpty())
        throw Refused(QStringLiteral("El proveedor %1 no escribe cambios").arg(info.name));
    ClientStatementScope scope(context.database, confinementOf(context.session),
                               ClientAccess::Apply);
    // Runs on the delta as it came, before the protected columns are dropped, so those must exist
    // in the table too.
    checkDeltaColumns(scope.connection(), info.mainTable, delta);
    ServedProvider served(scope.connection(), info);
    // Built from the catalog's table name and not from client text, which is why no statement
    // check precedes it.
    served.query.setSqlText(QStringLiteral("SELECT * FROM %1").arg(info.mainTable));
    served.query.setUpdateTableName(info.mainTable);
    served.provider.setUpdateTableName(info.mainTable);
    const db::ApplyResult result =
        served.provider.applyUpdates(withoutColumns(delta, info.protectedColumns), maxErrors);
    scope.commit();
    return result;
}

} // namespace appserver
