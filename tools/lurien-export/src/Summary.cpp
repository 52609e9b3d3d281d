#include "Summary.h"

namespace exportcli
{

QString summaryText(const ExportOutcome &outcome)
{
    // A run told to stop did not end, whatever its errors: its first line
    // says that it was stopped, never that it ended well.
    QString text = outcome.progress.stopped
                       ? QStringLiteral("Proceso detenido por solicitud tras %1 de %2 filas\n")
                             .arg(outcome.progress.done)
                             .arg(outcome.progress.total)
                       : outcome.finalMessage + u'\n';
    text += QStringLiteral("Archivo: %1\n").arg(outcome.path);
    text += QStringLiteral("Líneas escritas: %1\n").arg(outcome.lines);
    text += QStringLiteral("Errores: %1\n").arg(outcome.errors.size());
    for (const QString &error : outcome.errors)
        text += QStringLiteral("  %1\n").arg(error);
    return text;
}

} // namespace exportcli
