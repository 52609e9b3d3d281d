#pragma once
// history and verify: the run records of the server read through a login
// of the program, printed on standard output. verify proves a file: it is
// the one a complete run wrote when the server holds a record of such a run
// with the file's SHA-256.

#include "AuditOptions.h"
#include "RunnerError.h"

#include <QString>

namespace exportcli
{

struct AuditOutcome {
    ExitStatus status = ExitSuccess;
    QString text; // what goes to standard output
};

// RunnerError (ExitRefused) when the login or the look-up fails. verify:
// ExitSuccess when the file matches a complete run, ExitWithErrors when it
// matches none or only runs that did not go through every row.
AuditOutcome runAudit(const AuditOptions &options, const QString &password);

} // namespace exportcli
