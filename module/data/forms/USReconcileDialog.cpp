/*
 * Carries a failed update from the data layer to the reconcile dialog and the user's choice back.
 * The hook set by InstalarDialogoConciliacion describes the data set's fields, shows the dialog
 * and maps the chosen action to the data layer's enumeration. It captures nothing, so each call
 * works from its own arguments.
 */
#include "data/forms/USReconcileDialog.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Variant.h"
#include "ui/ReconcileErrorDialog.h"

namespace
{

ui::UpdateKind toUiKind(db::UpdateKind kind)
{
    switch (kind) {
    case db::UpdateKind::Insert:
        return ui::UpdateKind::Insert;
    case db::UpdateKind::Delete:
        return ui::UpdateKind::Delete;
    case db::UpdateKind::Modify:
        break;
    }
    return ui::UpdateKind::Modify;
}

db::ReconcileAction toDbAction(ui::ReconcileAction action)
{
    switch (action) {
    case ui::ReconcileAction::Skip:
        return db::ReconcileAction::Skip;
    case ui::ReconcileAction::Abort:
        return db::ReconcileAction::Abort;
    case ui::ReconcileAction::Merge:
        return db::ReconcileAction::Merge;
    case ui::ReconcileAction::Correct:
        return db::ReconcileAction::Correct;
    case ui::ReconcileAction::Cancel:
        return db::ReconcileAction::Cancel;
    case ui::ReconcileAction::Refresh:
        return db::ReconcileAction::Refresh;
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a new
    // action without a case; an unlisted value aborts.
    return db::ReconcileAction::Abort;
}

} // namespace

ui::ReconcileError DescribirErrorConciliacion(db::DataSet &dataSet, db::UpdateKind kind,
                                              const db::ReconcileError &error)
{
    ui::ReconcileError described;
    described.dataSetName = dataSet.objectName();
    described.updateKind = toUiKind(kind);
    described.message = error.message();
    for (const db::Field *field : dataSet.fields()) {
        ui::ReconcileField shown;
        shown.name = field->fieldName();
        const rtl::Variant changed = field->newValue();
        // An empty new value marks the field as not modified, and its display text is shown
        // instead of a blank. A present value goes through varToStr, as the old one does, without
        // the field's display formatting.
        shown.modified = !changed.isEmpty();
        shown.modifiedValue = shown.modified ? rtl::varToStr(changed) : field->displayText();
        shown.originalValue = rtl::varToStr(field->oldValue());
        described.fields.append(shown);
    }
    return described;
}

void InstalarDialogoConciliacion()
{
    db::reconcileDialogHook = [](db::DataSet &dataSet, db::UpdateKind kind,
                                 const db::ReconcileError &error) {
        return toDbAction(
            ui::reconcileErrorDialog(DescribirErrorConciliacion(dataSet, kind, error)));
    };
}
