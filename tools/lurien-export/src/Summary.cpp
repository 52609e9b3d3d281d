/*
 * Builds the Spanish text printed after a run, from the outcome and its control totals.
 * writeSummary sends the opening lines, then each error, then the text of controlTotalsText, and
 * summaryText collects the same pieces into one string. controlTotalsText draws on rowText and
 * adjustedRowsText for its row listings. unbalancedText stands apart and gives a short message
 * from the same totals.
 */
#include "Summary.h"

namespace exportcli
{

namespace
{

QString rowText(const TMovimientoExportado &row)
{
    // The four texts go in through a single arg call, which fills their places in one pass; a "%3"
    // inside an account would otherwise be taken for a placeholder.
    return QStringLiteral("  Fila %1: unidad %2, cuenta %3, naturaleza \"%4\", valor %5\n")
        .arg(row.fila)
        .arg(row.unidad, row.cuenta, row.naturaleza, row.valor);
}

// The rows whose text the lines could not hold as it was, one line per
// field and character changed.
QString adjustedRowsText(const TTotalesControl &totals)
{
    // An empty result makes the whole section disappear from the totals.
    if (totals.FilasConTextoAjustado() == 0)
        return {};
    QString text =
        QStringLiteral("Filas con texto ajustado: %1\n").arg(totals.FilasConTextoAjustado());
    for (const TMovimientoExportado &row : totals.FilasAjustadasListadas())
        for (const TTextoAjustado &change : row.ajustes)
            text += QStringLiteral("  Fila %1, %2: %3\n")
                        .arg(row.fila)
                        .arg(change.campo, DescripcionDelAjuste(change));
    // The count may exceed the rows listed: with 120 adjusted and 100 listed, the last line says
    // that 20 more exist.
    if (totals.FilasConTextoAjustado() > totals.FilasAjustadasListadas().size())
        text += QStringLiteral("  (y %1 filas más)\n")
                    .arg(totals.FilasConTextoAjustado() - totals.FilasAjustadasListadas().size());
    return text;
}

} // namespace

// An incomplete run takes precedence over a stopped one, and finalMessage is used only when
// neither applies.
void writeSummary(const ExportOutcome &outcome, const std::function<void(const QString &)> &write)
{
    // A run told to stop did not end, whatever its errors: its first line
    // says that it was stopped, never that it ended well.
    QString text = !outcome.complete ? TextoIncompleto(outcome.run) + u'\n'
                   : outcome.progress.stopped
                       ? QStringLiteral("Proceso detenido por solicitud tras %1 de %2 filas\n")
                             .arg(outcome.progress.done)
                             .arg(outcome.progress.total)
                       : outcome.finalMessage + u'\n';
    // The path is named in a dry run too, with a text that says it was not written.
    if (outcome.dryRun)
        text += QStringLiteral("Simulación: no se escribió el archivo %1\n").arg(outcome.path);
    else
        text += QStringLiteral("Archivo: %1\n").arg(outcome.path);
    text += QStringLiteral("Líneas escritas: %1\n").arg(outcome.lines);
    text += QStringLiteral("Errores: %1\n").arg(outcome.errors.size());
    // The opening lines go out as one piece, ahead of the errors, so the order of the calls to
    // write is the order of the printed text.
    write(text);
    for (qsizetype i = 0; i < outcome.errors.size(); ++i)
        write(QStringLiteral("  %1\n").arg(outcome.errors.at(i)));
    write(controlTotalsText(outcome.totals));
}

QString summaryText(const ExportOutcome &outcome)
{
    QString text;
    // The callback runs during the call, so capturing the local text by reference is enough.
    writeSummary(outcome, [&text](const QString &piece) { text += piece; });
    return text;
}

QString controlTotalsText(const TTotalesControl &totals)
{
    QString text = QStringLiteral("Totales de control\n");
    text += QStringLiteral("Filas leídas: %1\n").arg(totals.FilasLeidas());
    text += QStringLiteral("Filas con error: %1\n").arg(totals.FilasFallidas());
    text += QStringLiteral("Total débito: %1\n").arg(totals.Texto(totals.TotalDebito()));
    text += QStringLiteral("Total crédito: %1\n").arg(totals.Texto(totals.TotalCredito()));
    text += QStringLiteral("Diferencia: %1\n").arg(totals.Texto(totals.Diferencia()));
    text += totals.TextoCuadre() + u'\n';
    // This count is printed even when it is 0, while the sections for unsummed and adjusted rows
    // appear only when they have rows.
    text +=
        QStringLiteral("Filas sin naturaleza D ni C: %1\n").arg(totals.FilasSinNaturaleza().size());
    for (const TMovimientoExportado &row : totals.FilasSinNaturaleza())
        text += rowText(row);
    if (!totals.FilasSinSumar().isEmpty()) {
        text += QStringLiteral("Filas con un valor que no se pudo sumar: %1\n")
                    .arg(totals.FilasSinSumar().size());
        for (const TMovimientoExportado &row : totals.FilasSinSumar())
            text += rowText(row);
    }
    text += adjustedRowsText(totals);
    text += QStringLiteral("Totales por unidad de negocio y cuenta:\n");
    // The key is a pair, business unit first and account second, so the same account in two units
    // gives two lines.
    for (auto account = totals.PorCuenta().cbegin(); account != totals.PorCuenta().cend();
         ++account)
        text += QStringLiteral("  %1 %2: débito %3, crédito %4, líneas %5\n")
                    .arg(account.key().first, account.key().second, totals.Texto(account->debito),
                         totals.Texto(account->credito))
                    .arg(account->lineas);
    return text;
}

QString unbalancedText(const TTotalesControl &totals)
{
    // Without a checked balance the debit and credit figures would suggest a verdict, so only the
    // text about the check is returned.
    if (!totals.CuadreComprobado())
        return totals.TextoCuadre();
    QString text = QStringLiteral("La contabilización no cuadra: débito %1, crédito %2, "
                                  "diferencia %3")
                       .arg(totals.Texto(totals.TotalDebito()), totals.Texto(totals.TotalCredito()),
                            totals.Texto(totals.Diferencia()));
    // Rows left out of the sums may explain the difference, so their number goes with it.
    if (!totals.FilasSinSumar().isEmpty())
        text += QStringLiteral(" (%1 filas con un valor que no se pudo sumar)")
                    .arg(totals.FilasSinSumar().size());
    return text;
}

} // namespace exportcli
