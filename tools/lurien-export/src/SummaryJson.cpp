#include "SummaryJson.h"

#include "rtl/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace exportcli
{

namespace
{

QString amount(const TImporteExacto &value)
{
    // The point is fixed here whatever separator the run itself uses, so a reader of the JSON
    // needs no knowledge of the run's settings.
    return value.Texto(u'.');
}

// A listed row's amount as an exact decimal when it is one, else as the
// line shows it.
QString rowAmount(const TTotalesControl &totals, const QString &text)
{
    // With a comma as the run's separator, "1234,5" comes out as "1234.5". A text that does not
    // parse is passed on unchanged, so the reader can see what the row held.
    const auto value = TImporteExacto::DesdeTexto(text, totals.SeparadorDecimal());
    return value ? amount(*value) : text;
}

QJsonArray rows(const TTotalesControl &totals, const QList<TMovimientoExportado> &list)
{
    QJsonArray array;
    for (const TMovimientoExportado &row : list)
        array.append(QJsonObject{{"row", row.fila},
                                 {"businessUnit", row.unidad},
                                 {"account", row.cuenta},
                                 {"nature", row.naturaleza},
                                 {"amount", rowAmount(totals, row.valor)},
                                 {"amountText", row.valor}});
    return array;
}

QString reasonName(TTextoAjustado::TMotivo reason)
{
    switch (reason) {
    case TTextoAjustado::TMotivo::Control:
        return QStringLiteral("control");
    case TTextoAjustado::TMotivo::Separador:
        return QStringLiteral("separator");
    case TTextoAjustado::TMotivo::PaginaCodigos:
        return QStringLiteral("codePage");
    }
    return {};
}

// One entry per field and character changed: what it was, why, and what
// the line holds instead.
QJsonArray adjustedRows(const TTotalesControl &totals)
{
    QJsonArray array;
    for (const TMovimientoExportado &row : totals.FilasAjustadasListadas())
        for (const TTextoAjustado &change : row.ajustes)
            array.append(
                QJsonObject{{"row", row.fila},
                            {"field", change.campo},
                            {"codePoint", PuntoDeCodigo(change.caracter)},
                            {"character", QString::fromUcs4(&change.caracter, 1)},
                            {"reason", reasonName(change.motivo)},
                            {"replacement", change.motivo == TTextoAjustado::TMotivo::PaginaCodigos
                                                ? QStringLiteral("?")
                                                : QStringLiteral(" ")},
                            {"times", change.veces},
                            {"description", DescripcionDelAjuste(change)}});
    return array;
}

QJsonObject totalsObject(const TTotalesControl &totals)
{
    QJsonArray accounts;
    for (auto account = totals.PorCuenta().cbegin(); account != totals.PorCuenta().cend();
         ++account)
        accounts.append(QJsonObject{{"businessUnit", account.key().first},
                                    {"account", account.key().second},
                                    {"debit", amount(account->debito)},
                                    {"credit", amount(account->credito)},
                                    {"lines", account->lineas}});
    return QJsonObject{{"rowsRead", totals.FilasLeidas()},
                       {"linesWritten", totals.LineasEscritas()},
                       {"rowsFailed", totals.FilasFallidas()},
                       {"debit", amount(totals.TotalDebito())},
                       {"credit", amount(totals.TotalCredito())},
                       {"difference", amount(totals.Diferencia())},
                       {"balanced", totals.Cuadra()},
                       {"balanceChecked", totals.CuadreComprobado()},
                       {"rowsWithoutNature", rows(totals, totals.FilasSinNaturaleza())},
                       {"rowsNotSummed", rows(totals, totals.FilasSinSumar())},
                       {"rowsWithAdjustedText", totals.FilasConTextoAjustado()},
                       {"adjustedText", adjustedRows(totals)},
                       {"accounts", accounts}};
}

QJsonValue fileObject(const ExportOutcome &outcome)
{
    // Null in two cases: a dry run, and a run whose file did not reach its place. A reader should
    // test for null before using the name or hash.
    if (outcome.dryRun || !outcome.run.archivoEnSitio)
        return QJsonValue::Null;
    // JSON numbers are doubles to many readers, and a double holds whole byte counts exactly up to
    // 2^53.
    return QJsonObject{{"name", outcome.run.archivo},
                       {"size", double(outcome.run.tamano)},
                       {"lines", outcome.lines},
                       {"sha256", outcome.run.sha256}};
}

} // namespace

namespace
{

// Stands in the summary where the list of errors goes, so that the list can
// be written one message after another (a run with a few hundred thousand
// failed rows never holds it as JSON).
const QString errorsMark = QStringLiteral("\u0001errors\u0001");

QJsonObject summaryObject(const ExportOptions &options, const ExportOutcome &outcome,
                          ExitStatus status, const QJsonArray &errors)
{
    return QJsonObject{
        {"file", fileObject(outcome)},
        {"dryRun", outcome.dryRun},
        // The SHA-256 the server's record of the run holds; null when the
        // server kept no record of it.
        {"recordedSha256",
         outcome.run.registrada ? QJsonValue(outcome.run.sha256) : QJsonValue::Null},
        {"user", options.user},
        {"company", options.company},
        {"date", options.date.toString(Qt::ISODate)},
        {"started", outcome.run.inicio.toString(Qt::ISODateWithMs)},
        {"finished", outcome.run.fin.toString(Qt::ISODateWithMs)},
        {"finalMessage", outcome.finalMessage},
        {"stopped", outcome.progress.stopped},
        // Incomplete: the server was lost after rowsRead of rowsCounted rows.
        {"complete", outcome.complete},
        {"rowsCounted", outcome.run.filasSeleccionadas},
        {"incompleteReason", outcome.run.incompleta},
        {"errors", errors},
        {"exitStatus", int(status)},
        {"totals", totalsObject(outcome.totals)},
    };
}

// One message as a JSON string, quoted and escaped.
QByteArray jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QByteArray summaryJson(const ExportOptions &options, const ExportOutcome &outcome,
                       ExitStatus status)
{
    QByteArray json;
    writeSummaryJson(options, outcome, status, [&json](const QByteArray &piece) { json += piece; });
    return json;
}

void writeSummaryJson(const ExportOptions &options, const ExportOutcome &outcome, ExitStatus status,
                      const std::function<void(const QByteArray &)> &write)
{
    if (outcome.errors.isEmpty()) {
        write(QJsonDocument(summaryObject(options, outcome, status, QJsonArray()))
                  .toJson(QJsonDocument::Indented));
        return;
    }
    // The document with the mark as its one error, cut around the mark's line:
    // the messages go there, each on its line as the document would put it.
    const QByteArray document =
        QJsonDocument(summaryObject(options, outcome, status, QJsonArray{errorsMark}))
            .toJson(QJsonDocument::Indented);
    const QByteArray mark = jsonString(errorsMark);
    const qsizetype at = document.indexOf(mark);
    const qsizetype lineStart = document.lastIndexOf('\n', at) + 1;
    const QByteArray indent = document.mid(lineStart, at - lineStart);
    write(document.left(lineStart));
    QByteArray piece;
    for (qsizetype i = 0; i < outcome.errors.size(); ++i) {
        if (i > 0)
            piece += ",\n";
        piece += indent + jsonString(outcome.errors.at(i));
        if (piece.size() >= 64 * 1024) {
            write(piece);
            piece.clear();
        }
    }
    write(piece);
    write(document.mid(at + mark.size()));
}

namespace
{

// Written as the export file is: a regular file beside its target, moved
// over it once whole and on the disk; a device or a pipe directly. `produce`
// hands the text over in pieces.
void writeJson(const QString &path,
               const std::function<void(const std::function<void(const QByteArray &)> &)> &produce)
{
    try {
        rtl::TextFileWriter file;
        file.openReplacing(path, "utf-8");
        produce([&file](const QByteArray &piece) { file.write(QString::fromUtf8(piece)); });
        file.close();
    } catch (const rtl::Exception &failure) {
        throw RunnerError(
            QStringLiteral("No se pudo escribir el resumen %1: %2").arg(path, failure.message()),
            ExitWithErrors);
    }
}

} // namespace

void writeSummaryJson(const ExportOptions &options, const ExportOutcome &outcome, ExitStatus status)
{
    writeJson(options.summaryJson, [&](const std::function<void(const QByteArray &)> &write) {
        writeSummaryJson(options, outcome, status, write);
    });
}

QByteArray failureJson(const ExportOptions &options, const QString &message, ExitStatus status)
{
    // file and totals are present as null rather than left out, so a reader can look them up in
    // the same way as after a full run.
    const QJsonObject summary{
        {"file", QJsonValue::Null},
        {"dryRun", options.dryRun},
        {"user", options.user},
        {"company", options.company},
        {"date", options.date.toString(Qt::ISODate)},
        {"errors", QJsonArray{message}},
        {"exitStatus", int(status)},
        {"totals", QJsonValue::Null},
    };
    return QJsonDocument(summary).toJson(QJsonDocument::Indented);
}

void writeFailureJson(const ExportOptions &options, const QString &message, ExitStatus status)
{
    writeJson(options.summaryJson, [&](const std::function<void(const QByteArray &)> &write) {
        write(failureJson(options, message, status));
    });
}

} // namespace exportcli
