#include "Summary.h"

namespace exportcli
{

QString summaryText(const ExportOutcome &outcome)
{
    QString text = outcome.finalMessage + u'\n';
    if (outcome.progress.stopped)
        text += QStringLiteral("Detenido por solicitud tras %1 de %2 filas\n")
                    .arg(outcome.progress.done)
                    .arg(outcome.progress.total);
    text += QStringLiteral("Archivo: %1\n").arg(outcome.path);
    text += QStringLiteral("Líneas escritas: %1\n").arg(outcome.lines);
    text += QStringLiteral("Errores: %1\n").arg(outcome.errors.size());
    for (const QString &error : outcome.errors)
        text += QStringLiteral("  %1\n").arg(error);
    return text;
}

} // namespace exportcli
