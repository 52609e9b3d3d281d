/*
 * Keeps the bands, data sets and variables of a report and turns them into prepared pages.
 * Preview, export and printing reuse prepared pages when there are any and build them otherwise.
 */
#include "report/Report.h"

#include "ReportBuilder.h"

#include "report/PageOutput.h"
#include "report/PreviewDialog.h"

#include "db/DataSet.h"

#include "ui/Modal.h"

namespace report
{

Report::Report(QObject *parent) : QObject(parent) {}

Report::~Report() = default;

Band &Report::addBand(BandKind kind, const QString &name, double height)
{
    // Each band is allocated on its own, so a returned reference stays valid when more bands are
    // added.
    return *m_bands.emplace_back(std::make_unique<Band>(kind, name, height));
}

Band *Report::findBand(const QString &name) const
{
    for (const auto &band : m_bands)
        if (band->name().compare(name, Qt::CaseInsensitive) == 0)
            return band.get();
    return nullptr;
}

void Report::setDataSet(const QString &reportName, db::DataSet *dataSet)
{
    // Names are stored in upper case and looked up the same way, so case does not matter. A null
    // data set removes the name.
    if (dataSet)
        m_dataSets.insert(reportName.toUpper(), dataSet);
    else
        m_dataSets.remove(reportName.toUpper());
}

db::DataSet *Report::dataSet(const QString &reportName) const
{
    return m_dataSets.value(reportName.toUpper()).data();
}

void Report::prepare()
{
    m_prepared = PreparedReport(m_page, m_title);
    try {
        detail::ReportBuilder(*this, m_prepared).build();
    } catch (...) {
        // A build that fails halfway must not leave its first pages behind for a later preview or
        // export.
        m_prepared.clear();
        throw;
    }
}

void Report::showPrepared(QWidget *parent)
{
    if (!isPrepared())
        prepare();
    PreviewDialog dialog(m_prepared, parent);
    ui::execModal(dialog);
}

void Report::showReport(QWidget *parent)
{
    // Always rebuilds, so changed data shows up; showPrepared alone would reuse older pages.
    prepare();
    showPrepared(parent);
}

void Report::exportToPdf(const QString &path)
{
    if (!isPrepared())
        prepare();
    writePdf(m_prepared, path);
}

void Report::print(QPrinter &printer)
{
    if (!isPrepared())
        prepare();
    printPages(m_prepared, printer);
}

} // namespace report
