/*
 * Supplies the fallback packet fetch for application servers and turns a delta's row states into a
 * list of changes.
 */
#include "db/AppServer.h"

namespace db
{

AppServer::~AppServer() = default;

void AppServer::fetchPackets(const ProviderRequest &request,
                             const std::function<bool(DataPacket &&)> &take)
{
    // The whole result goes over as one packet, so the answer of take has nothing left to stop.
    take(getRecords(request));
}

QList<DeltaChange> deltaChanges(const DataPacket &delta)
{
    QList<DeltaChange> changes;
    for (int row = 0; row < delta.rowCount(); ++row) {
        switch (delta.rowState(row)) {
        case RowState::Inserted:
            changes.append({UpdateKind::Insert, row});
            break;
        case RowState::Deleted:
            changes.append({UpdateKind::Delete, row});
            break;
        case RowState::Modified:
            changes.append({UpdateKind::Modify, row});
            break;
        // These rows yield no change but still count in row: Original, Modified gives one Modify
        // with row 1.
        case RowState::Original:
        case RowState::Unmodified:
            break;
        }
    }
    return changes;
}

} // namespace db
