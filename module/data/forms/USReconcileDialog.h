#pragma once
// Connects the data layer's reconcile-error hook to the user interface's
// reconcile dialog, so that SClientDataSet's SevenReconcileError shows the
// standard dialog when the module runs inside a host.

#include "db/ReconcileDialog.h"

namespace ui
{
struct ReconcileError;
}

// The dialog's view of a failed change: the data set's fields with their
// modified and original values, the kind of change and the server's message.
ui::ReconcileError DescribirErrorConciliacion(db::DataSet &dataSet, db::UpdateKind kind,
                                              const db::ReconcileError &error);

// Installs the dialog as db::reconcileDialogHook.
void InstalarDialogoConciliacion();
