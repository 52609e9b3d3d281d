#pragma once
// A band report: the page settings, the bands with their memos and
// pictures, the variables by category, and the data sets the bands and
// expressions name. prepare() fills it page by page: page headers at the
// top and page footers at the bottom of every page, and each master data
// band once per record of its data set, in the order the bands were added;
// a band that does not fit in what is left of a page moves to the next one,
// and one taller than a whole page is split between its lines.
//
// Names in expressions resolve, in this order: the report's own names
// (PAGE#, DATE, TIME, LINE#, <LINE>), the get-value handler, the variables.
// A name none of them knows is an error.

#include "report/Band.h"
#include "report/PageSettings.h"
#include "report/PreparedReport.h"
#include "report/ReportExport.h"
#include "report/Variables.h"

#include "rtl/Variant.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace db
{
class DataSet;
}

namespace report
{

class LURIEN_REPORT_EXPORT Report : public QObject
{
    Q_OBJECT

public:
    // The handler leaves `value` Empty for the names it does not answer.
    using GetValueHandler = std::function<void(const QString &varName, rtl::Variant &value)>;

    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    PageSettings &pageSettings() { return m_page; }
    const PageSettings &pageSettings() const { return m_page; }
    // The title of the preview window and of exported files.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    Band &addBand(BandKind kind, const QString &name, double height);
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }
    // By name without regard to case; nullptr when missing.
    Band *findBand(const QString &name) const;

    Variables &variables() { return m_variables; }
    const Variables &variables() const { return m_variables; }
    GetValueHandler onGetValue;

    // Binds a data set under its report name (nullptr unbinds). The report
    // does not own it; one that is deleted counts as unbound.
    void setDataSet(const QString &reportName, db::DataSet *dataSet);
    db::DataSet *dataSet(const QString &reportName) const;

    // Lays the report out, replacing the last run. Data sets are walked from
    // their first record and left where they were; a closed or unbound data
    // set gives its bands no records. ReportError for a faulty expression.
    void prepare();
    bool isPrepared() const { return !m_prepared.isEmpty(); }
    const PreparedReport &prepared() const { return m_prepared; }
    void clearPrepared() { m_prepared.clear(); }

    // The last run (prepared now when there is none) in the preview window,
    // modal, through ui::execModal. The preview shows; it never edits.
    void showPrepared(QWidget *parent = nullptr);
    // Prepares and shows.
    void showReport(QWidget *parent = nullptr);
    // The last run (prepared now when there is none) to a PDF file or a
    // printer. ReportError when the file cannot be written.
    void exportToPdf(const QString &path);
    void print(QPrinter &printer);

private:
    PageSettings m_page;
    QString m_title;
    std::vector<std::unique_ptr<Band>> m_bands;
    Variables m_variables;
    QHash<QString, QPointer<db::DataSet>> m_dataSets; // by upper-cased name
    PreparedReport m_prepared;
};

} // namespace report
