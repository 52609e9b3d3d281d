#pragma once
// SClientDataSet: the suite's remote client data set. It applies its changes
// to the application server after every post and delete (AutoApply), keeps
// its SQL lines and its command text in step, and brings two reconcile-error
// handlers: SevenReconcileError (bound by default: the platform's reconcile
// dialog) and LurienReconcileError (raises the error).

#include "db/ClientDataSet.h"

#include <QStringList>

class SClientDataSet : public db::ClientDataSet
{
    Q_OBJECT
    Q_PROPERTY(bool AutoApply READ AutoApply WRITE SetAutoApply)
    Q_PROPERTY(int Company READ Company WRITE SetCompany)
    Q_PROPERTY(QString Criteria READ Criteria WRITE SetCriteria)
    Q_PROPERTY(QString SortCriteria READ SortCriteria WRITE SetSortCriteria)
    Q_PROPERTY(QString SMainTable READ SMainTable WRITE SetSMainTable)
    Q_PROPERTY(bool SAuditFields READ SAuditFields WRITE SetSAuditFields)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE SetDebugMode)
    Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL)

public:
    explicit SClientDataSet(QObject *owner = nullptr);

    bool AutoApply() const { return FAutoApply; }
    void SetAutoApply(bool value) { FAutoApply = value; }
    // These three discard what they are given: they always read 0 or empty.
    int Company() const { return 0; }
    void SetCompany(int) {}
    QString Criteria() const { return {}; }
    void SetCriteria(const QString &) {}
    QString SortCriteria() const { return {}; }
    void SetSortCriteria(const QString &) {}
    QString SMainTable() const { return FSMainTable; }
    void SetSMainTable(const QString &value);
    bool SAuditFields() const { return FSAuditFields; }
    void SetSAuditFields(bool value) { FSAuditFields = value; }
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool value) { FDebugMode = value; }
    const QStringList &SQL() const { return FSQL; }
    void SetSQL(const QStringList &lines);

    // Closes the data set and brings the SQL lines in step with the text.
    void setCommandText(const QString &text) override;
    // The base post, then the automatic apply.
    void post() override;

    // Reconcile-error handlers (signature of the reconcile-error event).
    void SevenReconcileError(db::DataSet &dataSet, db::ReconcileError &error, db::UpdateKind kind,
                             db::ReconcileAction &action);
    void LurienReconcileError(db::DataSet &dataSet, db::ReconcileError &error, db::UpdateKind kind,
                              db::ReconcileAction &action);

protected:
    // The base delete, then the automatic apply.
    void internalDelete() override;
    void loaded() override;

private:
    // The SQL list changed: the command text follows it.
    void SQLChange();
    void AssignSQLText(const QString &text);
    void ApplyPendingChanges();

    bool FAutoApply = true;
    QString FSMainTable;
    bool FSAuditFields = false;
    bool FDebugMode = false;
    QStringList FSQL;
};
