#pragma once
// A change the application server could not apply, as a client data set's
// reconcile-error handler receives it, and the actions the handler can choose.

#include "db/ChangeLog.h"
#include "db/DbExport.h"

#include "rtl/Exception.h"

namespace db
{

enum class ReconcileAction {
    Skip,    // keep the change pending and go on with the next error
    Abort,   // keep this and every later failed change pending and stop
    Merge,   // take the change as applied, keeping the local values
    Correct, // keep the change pending with the values the handler set
    Cancel,  // undo the change: the record returns to its original values
    Refresh, // undo the change (the values are read again at the next fetch)
};

class LURIEN_DB_EXPORT ReconcileError : public rtl::DatabaseError
{
public:
    ReconcileError(const QString &message, int errorCode, UpdateKind kind)
        : rtl::DatabaseError(message), m_errorCode(errorCode), m_kind(kind)
    {
    }
    QString className() const override { return QStringLiteral("EReconcileError"); }
    int errorCode() const { return m_errorCode; }
    UpdateKind updateKind() const { return m_kind; }

private:
    int m_errorCode;
    UpdateKind m_kind;
};

} // namespace db
