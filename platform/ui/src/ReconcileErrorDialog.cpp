/*
 * Shows a failed update with its message and the values of its fields, and lets the user choose
 * how to resolve it. The constructor builds the whole window; the radio buttons carry the action
 * values as ids, and the check box refills the table with all fields or just the modified ones.
 * The free function runs the dialog modally and turns the outcome into one action.
 */
#include "ui/ReconcileErrorDialog.h"

#include "ui/Modal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace ui
{

namespace
{

// The order of the radio buttons from top to bottom. An action left out here has no button and
// cannot be selected.
constexpr std::array kActions = {ReconcileAction::Skip,   ReconcileAction::Abort,
                                 ReconcileAction::Merge,  ReconcileAction::Correct,
                                 ReconcileAction::Cancel, ReconcileAction::Refresh};

} // namespace

ReconcileErrorDialog::ReconcileErrorDialog(const ReconcileError &error, QWidget *parent)
    : QDialog(parent), m_error(error), m_actions(new QButtonGroup(this)),
      m_modifiedOnly(new QCheckBox(QStringLiteral("Mostrar sólo los campos modificados"))),
      m_fields(new QTableWidget(0, 4))
{
    setObjectName(QStringLiteral("ReconcileErrorDialog"));
    setWindowTitle(error.dataSetName.isEmpty()
                       ? QStringLiteral("Error de actualización")
                       : QStringLiteral("Error de actualización - %1").arg(error.dataSetName));

    auto *facts = new QFormLayout;
    auto *kind = new QLabel(updateKindText(error.updateKind));
    kind->setObjectName(QStringLiteral("LblTipoActualizacion"));
    facts->addRow(QStringLiteral("Tipo de actualización:"), kind);
    auto *message = new QPlainTextEdit(error.message);
    message->setObjectName(QStringLiteral("MemMensajeError"));
    message->setReadOnly(true);
    message->setMaximumHeight(60);
    facts->addRow(QStringLiteral("Mensaje de error:"), message);

    auto *actionsBox = new QGroupBox(QStringLiteral("Acción"));
    auto *actionsLayout = new QVBoxLayout(actionsBox);
    for (ReconcileAction action : kActions) {
        auto *radio = new QRadioButton(actionText(action));
        // The action's number is the button's id, which lets action() cast the checked id straight
        // back and setAction find the button.
        m_actions->addButton(radio, int(action));
        actionsLayout->addWidget(radio);
    }
    // The stretch takes the spare height and keeps the radio buttons together at the top.
    actionsLayout->addStretch();

    m_fields->setObjectName(QStringLiteral("GrdCampos"));
    // These labels must stay in the same order as the cells that fillTable writes.
    m_fields->setHorizontalHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Valor modificado"),
         QStringLiteral("Valor en conflicto"), QStringLiteral("Valor original")});
    m_fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fields->verticalHeader()->hide();
    m_fields->horizontalHeader()->setStretchLastSection(true);

    auto *middle = new QHBoxLayout;
    middle->addWidget(actionsBox);
    // The stretch factor gives extra width to the table and not to the actions.
    middle->addWidget(m_fields, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // This layout belongs to the dialog, so the widgets created without a parent become its
    // children as they are added and are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    layout->addLayout(middle, 1);
    layout->addWidget(m_modifiedOnly);
    layout->addWidget(buttons);
    resize(560, 320);

    // One button has to be checked from the start, because checkedId() is -1 with none and
    // action() would cast that to an action.
    setAction(ReconcileAction::Skip);
    // Connected before the box is first checked, so every later toggle, by the user or by
    // setModifiedFieldsOnly, refills the table.
    connect(m_modifiedOnly, &QCheckBox::toggled, this, [this] { fillTable(); });
    m_modifiedOnly->setChecked(true);
    fillTable();
}

ReconcileAction ReconcileErrorDialog::action() const
{
    return ReconcileAction(m_actions->checkedId());
}

void ReconcileErrorDialog::setAction(ReconcileAction action)
{
    // The action must be one of those in kActions, since the button is used without a null check.
    m_actions->button(int(action))->setChecked(true);
}

void ReconcileErrorDialog::setModifiedFieldsOnly(bool only)
{
    m_modifiedOnly->setChecked(only);
}

// Reads the names back from the first column, so the list follows the current filter and keeps the
// order of the error's fields.
QStringList ReconcileErrorDialog::shownFields() const
{
    QStringList names;
    for (int row = 0; row < m_fields->rowCount(); ++row)
        names << m_fields->item(row, 0)->text();
    return names;
}

void ReconcileErrorDialog::fillTable()
{
    // Removing the rows deletes their items but leaves the header in place.
    m_fields->setRowCount(0);
    for (const ReconcileField &field : m_error.fields) {
        // Of three fields with one modified, a checked box leaves one row and an unchecked box
        // gives three.
        if (m_modifiedOnly->isChecked() && !field.modified)
            continue;
        // The row count before the insertion is the index of the new last row, which differs from
        // the field's index once fields are skipped.
        const int row = m_fields->rowCount();
        m_fields->insertRow(row);
        const QString cells[] = {field.name, field.modifiedValue, field.conflictingValue,
                                 field.originalValue};
        // The table takes ownership of each item.
        for (int column = 0; column < 4; ++column)
            m_fields->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

QString ReconcileErrorDialog::updateKindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert:
        return QStringLiteral("Inserción");
    case UpdateKind::Delete:
        return QStringLiteral("Borrado");
    case UpdateKind::Modify:
        // Modify shares the final return with values outside the enumeration, so the label is
        // never empty.
        break;
    }
    return QStringLiteral("Modificación");
}

// The switch has no default, so a compiler can warn about a new action without a text; a value
// outside the enumeration gives an empty string.
QString ReconcileErrorDialog::actionText(ReconcileAction action)
{
    switch (action) {
    case ReconcileAction::Skip:
        return QStringLiteral("Omitir");
    case ReconcileAction::Abort:
        return QStringLiteral("Abortar");
    case ReconcileAction::Merge:
        return QStringLiteral("Combinar");
    case ReconcileAction::Correct:
        return QStringLiteral("Corregir");
    case ReconcileAction::Cancel:
        return QStringLiteral("Cancelar cambios");
    case ReconcileAction::Refresh:
        return QStringLiteral("Refrescar");
    }
    return QString();
}

ReconcileAction reconcileErrorDialog(const ReconcileError &error)
{
    ReconcileErrorDialog dialog(error, QApplication::activeWindow());
    // Cancelling or closing the dialog means Abort, whichever radio button is checked.
    if (execModal(dialog) != QDialog::Accepted)
        return ReconcileAction::Abort;
    return dialog.action();
}

} // namespace ui
