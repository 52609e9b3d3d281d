#pragma once
// The dialog that asks the user what to do with a change the server refused
// to apply: it shows the kind of change, the server's message and the field
// values (modified, conflicting, original) and returns the chosen action.
// The data layer's reconcile hook calls reconcileErrorDialog().

#include "ui/UiExport.h"

#include <QDialog>
#include <QList>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace ui
{

// In the order the data layer numbers them.
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };

enum class UpdateKind { Modify, Insert, Delete };

struct ReconcileField {
    QString name;
    // Display texts of the values.
    QString modifiedValue;
    QString conflictingValue;
    QString originalValue;
    bool modified = false;
};

struct ReconcileError {
    QString dataSetName;
    UpdateKind updateKind = UpdateKind::Modify;
    QString message;
    QList<ReconcileField> fields;
};

class LURIEN_UI_EXPORT ReconcileErrorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReconcileErrorDialog(const ReconcileError &error, QWidget *parent = nullptr);

    ReconcileAction action() const;
    void setAction(ReconcileAction action);
    // Only the fields the change touched, or every field.
    void setModifiedFieldsOnly(bool only);
    // Names of the fields the table shows, top to bottom.
    QStringList shownFields() const;

    static QString updateKindText(UpdateKind kind);
    static QString actionText(ReconcileAction action);

private:
    void fillTable();

    ReconcileError m_error;
    QButtonGroup *m_actions;
    QCheckBox *m_modifiedOnly;
    QTableWidget *m_fields;
};

// Shows the dialog modally; closing it without accepting gives Abort.
LURIEN_UI_EXPORT ReconcileAction reconcileErrorDialog(const ReconcileError &error);

} // namespace ui
