/*
 * Builds in-memory data sets for the report tests and reads finished PDF files back by running
 * command-line tools. The PDF functions share runTool, which returns a tool's standard output or
 * throws, and each picks what it needs from that output.
 */
#include "ReportTestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace reporttest
{

std::unique_ptr<db::ClientDataSet> memoryDataSet(const db::FieldDefs &columns,
                                                 const QList<QList<rtl::Variant>> &rows)
{
    auto dataSet = std::make_unique<db::ClientDataSet>();
    // The columns must be set before createDataSet() builds the set from them, and rows can be
    // added only after that.
    dataSet->setFieldDefs(columns);
    dataSet->createDataSet();
    for (const QList<rtl::Variant> &row : rows)
        dataSet->appendRecord(row);
    dataSet->first();
    return dataSet;
}

namespace
{

// Throws if the tool cannot be started, runs longer than 60 seconds, crashes or returns a non-zero
// code.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("%1 failed: %2")
                .arg(program, QString::fromLocal8Bit(process.readAllStandardError()))
                .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &path)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QStringList pdfFonts(const QString &path)
{
    // Two heading lines, then one font per line, its name first ("ABCDEF+Name").
    QStringList fonts;
    const QStringList lines = runTool(QStringLiteral("pdffonts"), {path}).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString name = lines.at(i).section(u' ', 0, 0, QString::SectionSkipEmpty);
        // The empty piece after the final newline is skipped. A name without a plus sign is kept
        // whole.
        if (!name.isEmpty())
            fonts.append(name.section(u'+', -1));
    }
    return fonts;
}

int pdfPageCount(const QString &path)
{
    // The multiline option lets ^ match at any line start, as Pages is not the first line. Without
    // such a line the result is -1.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(runTool(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace reporttest
