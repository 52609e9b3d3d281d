/*
 * Formats records of past export runs as an aligned table, as JSON, or as the answer to a search
 * by file hash. The functions take records already fetched and return the whole text; they print
 * nothing and keep no state between calls. historyText turns each record into a row of cells for
 * table to align, while historyJson and verifyText build their output directly from the records.
 */
#include "HistoryText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace exportcli
{

namespace
{

// The three outputs share this ISO form, so a run's date reads the same in each.
QString processDate(const TExportacionRegistrada &record)
{
    return record.fechaProceso.toString(Qt::ISODate);
}

// A repiteA of 0 means that the run repeats no other, and the cell stays empty; 12 gives "repite
// 12".
QString repeats(const TExportacionRegistrada &record)
{
    return record.repiteA == 0 ? QString() : QStringLiteral("repite %1").arg(record.repiteA);
}

// The words are fixed values for programs that read the JSON; the table and verify use TextoEstado
// instead. A letter other than C, D or A gives "unknown" rather than an error.
QString stateName(const TExportacionRegistrada &record)
{
    if (record.estado == u"C")
        return QStringLiteral("complete");
    if (record.estado == u"D")
        return QStringLiteral("stopped");
    if (record.estado == u"A")
        return QStringLiteral("incomplete");
    return QStringLiteral("unknown");
}

// Works in two passes, because no line can be padded before the widest cell of each column is
// known. The widths list grows as longer rows turn up, so rows may differ in length.
QString table(const QList<QStringList> &rows)
{
    QList<qsizetype> widths;
    for (const QStringList &row : rows)
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        // Each cell but the last is padded to its column's width plus two blanks: where the widest
        // cell has 7 characters, "ana" takes up 9.
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row.at(i).leftJustified(widths.at(i) + 2) : row.at(i);
        // Drops the padding left at the end when the last cell is empty, as it is for a run that
        // repeats nothing.
        text += line.trimmed() + u'\n';
    }
    return text;
}

} // namespace

QString historyText(const QList<TExportacionRegistrada> &records)
{
    if (records.isEmpty())
        return QStringLiteral("No hay exportaciones registradas.\n");
    // The titles are an ordinary first row, so they count towards the column widths. The cells of
    // each record below must keep the same order and number, or values would stand under the wrong
    // title.
    QList<QStringList> rows{{
        QStringLiteral("Nro."),
        QStringLiteral("Registrada"),
        QStringLiteral("Usuario"),
        QStringLiteral("Empresa"),
        QStringLiteral("Fecha"),
        QStringLiteral("Estado"),
        QStringLiteral("Líneas (cliente)"),
        QStringLiteral("Débito (cliente)"),
        QStringLiteral("Crédito (cliente)"),
        QStringLiteral("Cuadra (cliente)"),
        QStringLiteral("SHA-256 (cliente)"),
        QStringLiteral("Archivo (cliente)"),
        QStringLiteral("Repite"),
    }};
    for (const TExportacionRegistrada &record : records)
        rows << QStringList{QString::number(record.numero),
                            record.TextoRegistro(),
                            record.usuario,
                            QString::number(record.empresa),
                            processDate(record),
                            record.TextoEstado(),
                            QString::number(record.lineas),
                            record.debito,
                            record.credito,
                            record.Cuadra() ? QStringLiteral("sí") : QStringLiteral("no"),
                            record.sha256,
                            record.archivo,
                            repeats(record)};
    return table(rows);
}

// An empty list still gives a valid document, with "runs" as an empty array, where historyText
// answers with a sentence.
QByteArray historyJson(const QList<TExportacionRegistrada> &records)
{
    QJsonArray runs;
    for (const TExportacionRegistrada &record : records) {
        // What the client reported of its run, apart from what the server saw.
        const QJsonObject reported{{"file", record.archivo},
                                   {"size", double(record.tamano)},
                                   {"sha256", record.sha256},
                                   {"started", record.inicio},
                                   {"finished", record.fin},
                                   {"lines", record.lineas},
                                   {"rowsRead", record.filas},
                                   {"rowsFailed", record.fallidas},
                                   {"rowsWithoutNature", record.sinNaturaleza},
                                   {"debit", record.debito},
                                   {"credit", record.credito},
                                   {"difference", record.diferencia},
                                   {"balanced", record.Cuadra()}};
        // "repeats" is present in each run: a default QJsonValue is null, which marks a run that
        // repeats no other.
        runs.append(QJsonObject{
            {"number", record.numero},
            {"recorded", record.registro},
            {"user", record.usuario},
            {"program", record.programa},
            {"company", record.empresa},
            {"date", processDate(record)},
            {"state", stateName(record)},
            {"repeats", record.repiteA == 0 ? QJsonValue() : QJsonValue(record.repiteA)},
            {"reportedByClient", reported},
        });
    }
    return QJsonDocument(QJsonObject{{"runs", runs}}).toJson(QJsonDocument::Indented);
}

QString verifyText(const QString &file, const QString &hash,
                   const QList<TExportacionRegistrada> &records)
{
    QString text = QStringLiteral("%1\nSHA-256: %2\n").arg(file, hash);
    if (records.isEmpty())
        return text + QStringLiteral("No coincide con ninguna exportación registrada.\n");
    // Several runs can match, and each gets its own sentence. The first arg call fills %1 to %9
    // with its nine texts; the second fills the markers left, %10 and %11.
    for (const TExportacionRegistrada &record : records)
        text +=
            QStringLiteral("Exportación %1 (%2): la exportó %3 el %4, empresa %5, fecha %6; "
                           "archivo %7, %8 líneas, débito %9, crédito %10, diferencia %11.\n")
                .arg(QString::number(record.numero), record.TextoEstado(), record.usuario,
                     record.TextoRegistro(), QString::number(record.empresa), processDate(record),
                     record.archivo, QString::number(record.lineas), record.debito)
                .arg(record.credito, record.diferencia);
    return text;
}

} // namespace exportcli
