// The reconcile-error dialog: what it shows and the action it returns.
#include "ui/ReconcileErrorDialog.h"
#include "ui/MessageScript.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace
{

ui::ReconcileError refusedChange()
{
    ui::ReconcileError error;
    error.dataSetName = QStringLiteral("cdsNotas");
    error.updateKind = ui::UpdateKind::Modify;
    error.message = QStringLiteral("El registro fue cambiado por otro usuario");
    // The last value of each row decides what the dialog lists at first: DES_NOTA has it set and
    // is shown, while COD_EMPR has it clear and appears only once the modified-only filter is off.
    error.fields = {
        {QStringLiteral("COD_EMPR"), QString(), QString(), QStringLiteral("1"), false},
        {QStringLiteral("DES_NOTA"), QStringLiteral("nueva"), QStringLiteral("ajena"),
         QStringLiteral("vieja"), true},
    };
    return error;
}

TEST(ReconcileErrorDialog, ShowsTheChangeAndTheServerMessage)
{
    ui::ReconcileErrorDialog dialog(refusedChange());

    EXPECT_EQ(dialog.windowTitle(), "Error de actualización - cdsNotas");
    EXPECT_EQ(dialog.findChild<QLabel *>("LblTipoActualizacion")->text(), "Modificación");
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>("MemMensajeError")->toPlainText(),
              "El registro fue cambiado por otro usuario");
    // Skip is the action in place before anybody chooses one.
    EXPECT_EQ(dialog.action(), ui::ReconcileAction::Skip);
    EXPECT_EQ(dialog.shownFields(), QStringList({"DES_NOTA"}));
    dialog.setModifiedFieldsOnly(false);
    EXPECT_EQ(dialog.shownFields(), QStringList({"COD_EMPR", "DES_NOTA"}));
}

// The last case chooses Cancel and then rejects the dialog. Abort is expected, so closing the
// dialog overrides whatever action was selected.
TEST(ReconcileErrorDialog, ReturnsTheChosenActionAndAbortWhenClosed)
{
    const struct {
        ui::ReconcileAction chosen;
        int result;
        ui::ReconcileAction returned;
    } cases[] = {
        {ui::ReconcileAction::Merge, QDialog::Accepted, ui::ReconcileAction::Merge},
        {ui::ReconcileAction::Cancel, QDialog::Accepted, ui::ReconcileAction::Cancel},
        {ui::ReconcileAction::Refresh, QDialog::Accepted, ui::ReconcileAction::Refresh},
        {ui::ReconcileAction::Cancel, QDialog::Rejected, ui::ReconcileAction::Abort},
    };
    for (const auto &c : cases) {
        // A new script for each case keeps the count of recorded dialogs at one.
        ui::MessageScript script;
        // Runs in place of a person using the dialog, and its return value becomes the dialog's
        // result. The cast holds because reconcileErrorDialog is the only call here that opens a
        // dialog.
        script.answerModal([&](QDialog &dialog) {
            static_cast<ui::ReconcileErrorDialog &>(dialog).setAction(c.chosen);
            return c.result;
        });
        EXPECT_EQ(ui::reconcileErrorDialog(refusedChange()), c.returned) << int(c.chosen);
        ASSERT_EQ(script.modals().size(), 1);
        EXPECT_EQ(script.modals().at(0).objectName, "ReconcileErrorDialog");
    }
}

} // namespace
