#pragma once
// One use of lurien-export: the login, the movement rows of the date opened
// as the form's selection button opens them (the company clause, then the
// criterion of --where), the export run of the module reporting to the
// given progress, and what the summary shows.

#include "BatchForm.h"
#include "ErrorList.h"
#include "ExportOptions.h"
#include "RunnerError.h"

#include "export/RegistroExportacion.h"
#include "export/TotalesControl.h"

#include <QString>
#include <QStringList>

namespace exportcli
{

struct ExportOutcome {
    ExitStatus status = ExitSuccess;
    QString finalMessage; // "Proceso terminado exitosamente" or "... con errores"
    QString path;         // the file written, as the file system names it
    int lines = 0;        // lines written
    ErrorList errors;     // the run's error list
    ProgressTally progress;
    QString caption; // the record counter after the run
    bool errorsEnabled = false;
    bool dryRun = false; // no file was written
    // Every row was read; otherwise the server was lost and the target is
    // as it was (run.incompleta says why).
    bool complete = true;
    TTotalesControl totals;
    TCorridaExportacion run; // start, end and the file left
};

// Runs the export of `options`; RunnerError when it is refused (usage,
// connection, login, rights: ExitRefused) or finds no rows (ExitWithErrors).
ExportOutcome runExport(const ExportOptions &options, const QString &password,
                        const BatchForm::ProgressFactory &progressFactory);

} // namespace exportcli
