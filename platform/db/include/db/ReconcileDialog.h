#pragma once
// The platform's standard reconcile-error dialog, as a hook: the user
// interface layer installs the dialog; until it does (and in programs
// without a user interface) every failed change is skipped.

#include "db/ChangeLog.h"
#include "db/DbExport.h"
#include "db/ReconcileError.h"

#include <functional>

namespace db
{

class DataSet;

// Shows the failed change (`dataSet` stands on it) with the error and
// returns the action the user chose.
using ReconcileDialog =
    std::function<ReconcileAction(DataSet &dataSet, UpdateKind kind, const ReconcileError &error)>;

extern LURIEN_DB_EXPORT ReconcileDialog reconcileDialogHook;

// The hook's answer; Skip when no dialog is installed.
LURIEN_DB_EXPORT ReconcileAction showReconcileDialog(DataSet &dataSet, UpdateKind kind,
                                                     const ReconcileError &error);

} // namespace db
