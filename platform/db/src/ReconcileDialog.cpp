/*
 * Passes a reconcile error to the installed hook, or answers Skip when none is set.
 */
#include "db/ReconcileDialog.h"

namespace db
{

ReconcileDialog reconcileDialogHook;

ReconcileAction showReconcileDialog(DataSet &dataSet, UpdateKind kind, const ReconcileError &error)
{
    return reconcileDialogHook ? reconcileDialogHook(dataSet, kind, error) : ReconcileAction::Skip;
}

} // namespace db
