#pragma once
// What a client data set asks of the application server: the rows of a named
// provider, the execution of a statement through it, and the application of a
// delta with per-row errors. The remote connection implements it over the
// network; LocalAppServer calls in-process providers.

#include "db/ChangeLog.h"
#include "db/DataPacket.h"
#include "db/DbExport.h"

#include "db/Params.h"
#include <functional>

#include <QList>
#include <QString>

namespace db
{

struct ProviderRequest {
    QString providerName;
    QString commandText; // empty: the provider's own statement
    Params params;
};

// What a statement without rows left: the rows it changed (-1 when the
// engine cannot tell) and its parameters as they came back. The engines here
// bind no output values, so the parameters come back as they were given.
struct ExecuteResult {
    int rowsAffected = -1;
    Params params;
};

struct ApplyError {
    int changeIndex = -1; // the failed change: its position among the delta's changes
    UpdateKind kind = UpdateKind::Modify;
    QString message; // the database's message
    int errorCode = 0;
};

struct ApplyResult {
    int errorCount = 0;
    // More errors than allowed: nothing of the delta was applied.
    bool rolledBack = false;
    QList<ApplyError> errors;
};

class LURIEN_DB_EXPORT AppServer
{
public:
    virtual ~AppServer();

    virtual DataPacket getRecords(const ProviderRequest &request) = 0;
    // The same rows packet after packet, `take` returning false to stop;
    // here in one packet, a server that streams hands them over as they come.
    virtual void fetchPackets(const ProviderRequest &request,
                              const std::function<bool(DataPacket &&)> &take);
    virtual ExecuteResult execute(const ProviderRequest &request) = 0;
    // maxErrors -1: no limit (every change is tried, the good ones stay);
    // otherwise more than maxErrors errors undo the whole delta.
    virtual ApplyResult applyUpdates(const QString &providerName, const DataPacket &delta,
                                     int maxErrors) = 0;
};

// The changes of a delta packet, in order: each with its row index (for a
// modification, the index of its modified row; the original is the row before).
struct DeltaChange {
    UpdateKind kind;
    int row;
};
LURIEN_DB_EXPORT QList<DeltaChange> deltaChanges(const DataPacket &delta);

} // namespace db
