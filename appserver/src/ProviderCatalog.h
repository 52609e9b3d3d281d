#pragma once
// The providers the server objects offer to client data sets: each accepts
// the client's command text and parameters, and writes deltas back to its
// main table, rows located by the table's key.

#include <QString>
#include <QStringList>

namespace appserver
{

struct ProviderInfo {
    QString name;
    QString mainTable;    // "": fetch and execute only
    QString ownStatement; // run when the client sends no command text; "" none
    bool canExecute = true;
    // Columns a delta never writes (they are dropped from it).
    QStringList protectedColumns;
};

// nullptr for an unknown name (compared without regard to case).
const ProviderInfo *findProvider(const QString &name);
const QList<ProviderInfo> &providers();

} // namespace appserver
