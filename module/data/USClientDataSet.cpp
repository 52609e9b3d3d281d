/*
 * Keeps two forms of one statement equal, a list of lines and the command text, and sends local
 * changes to the server as they are made. A change to either form closes the data set and is
 * carried to the other through setCommandText, which stops once both give the same text. Posts and
 * deletes run the base operation and then ApplyPendingChanges, whose failed records reach the
 * bound reconcile handler.
 */
#include "data/USClientDataSet.h"

#include "db/ComponentRegistry.h"
#include "db/ReconcileDialog.h"
#include "db/TextLines.h"

#include "rtl/Exception.h"

DB_REGISTER_COMPONENT(SClientDataSet);

SClientDataSet::SClientDataSet(QObject *owner) : db::ClientDataSet(owner)
{
    onReconcileError = [this](db::DataSet &dataSet, db::ReconcileError &error, db::UpdateKind kind,
                              db::ReconcileAction &action) {
        SevenReconcileError(dataSet, error, kind, action);
    };
}

void SClientDataSet::SetSMainTable(const QString &value)
{
    FSMainTable = value;
}

void SClientDataSet::SQLChange()
{
    setCommandText(db::linesToText(FSQL));
}

// Replaces the lines as one change of the list.
void SClientDataSet::AssignSQLText(const QString &text)
{
    FSQL = db::textToLines(text);
    SQLChange();
}

void SClientDataSet::SetSQL(const QStringList &lines)
{
    // Compared as joined text, so a list that joins to the same text leaves an open data set open.
    if (db::linesToText(lines) == db::linesToText(FSQL))
        return;
    close();
    FSQL = lines;
    SQLChange();
    if (commandText() != db::linesToText(FSQL))
        setCommandText(db::linesToText(FSQL));
}

void SClientDataSet::setCommandText(const QString &text)
{
    db::ClientDataSet::setCommandText(text);
    close();
    // Setting the list assigns its text once more; that second assignment
    // finds both texts equal and ends here.
    if (db::linesToText(FSQL) != commandText())
        AssignSQLText(commandText());
}

void SClientDataSet::loaded()
{
    db::ClientDataSet::loaded();
    // A non-empty stored command text wins over the SQL lines; an empty one leaves them alone.
    if (!commandText().isEmpty() && commandText() != db::linesToText(FSQL))
        AssignSQLText(commandText());
}

void SClientDataSet::post()
{
    // The base post comes first: if it raises, nothing is applied, and if applying raises, the
    // record is already posted.
    db::ClientDataSet::post();
    ApplyPendingChanges();
}

void SClientDataSet::internalDelete()
{
    db::ClientDataSet::internalDelete();
    ApplyPendingChanges();
}

// Every pending change goes to the server at once, with no error limit:
// each failed one reaches the reconcile-error handler.
void SClientDataSet::ApplyPendingChanges()
{
    if (!FAutoApply || changeCount() == 0)
        return;
    try {
        applyUpdates(-1);
    } catch (const rtl::Exception &e) {
        // The new exception gains the component's name but loses any derived type of the caught
        // one.
        throw rtl::Exception(objectName() + QStringLiteral(": ") + e.message());
    }
}

void SClientDataSet::SevenReconcileError(db::DataSet &dataSet, db::ReconcileError &error,
                                         db::UpdateKind kind, db::ReconcileAction &action)
{
    action = db::showReconcileDialog(dataSet, kind, error);
    if (action != db::ReconcileAction::Cancel)
        dataSet.edit();
}

void SClientDataSet::LurienReconcileError(db::DataSet &, db::ReconcileError &error, db::UpdateKind,
                                          db::ReconcileAction &)
{
    throw rtl::DatabaseError(error.message());
}
