#pragma once
// Fills a report into pages: evaluates the memos of each band against the
// data sets and variables, stretches them to their text, and places the
// bands page by page.

#include "report/Expression.h"
#include "report/PreparedReport.h"

#include "rtl/DateTime.h"

#include <vector>

namespace db
{
class DataSet;
class Field;
} // namespace db

namespace report
{
class Band;
class Memo;
class Picture;
class Report;
} // namespace report

namespace report::detail
{

class ReportBuilder : public ExpressionScope
{
public:
    ReportBuilder(const Report &report, PreparedReport &out);

    void build();

    rtl::Variant nameValue(const QString &name) const override;
    rtl::Variant fieldValue(const QString &dataSet, const QString &field) const override;
    QString fieldText(const QString &dataSet, const QString &field) const override;
    bool nameText(const QString &name, QString &text) const override;

private:
    // A band filled for one record: its items from the band's top left.
    struct BandContent {
        std::vector<PageItem> items;
        double height = 0.0;
    };

    BandContent layoutBand(const Band &band) const;
    PageItem layoutMemo(const Memo &memo) const;
    PageItem layoutPicture(const Picture &picture) const;
    void printDataBand(const Band &band);
    void startPage();
    void finishPage();
    void placeBand(BandContent content);
    void placeAt(const BandContent &content, double top);
    static BandContent splitOff(BandContent &content, double available);
    // nullptr when the data set is bound but closed or empty.
    db::Field *currentField(const QString &dataSet, const QString &field) const;

    const Report &m_report;
    PreparedReport &m_out;
    rtl::DateTime m_now;
    int m_pageNumber = 0;
    int m_line = 0;
    double m_y = 0.0;
    double m_bodyBottom = 0.0;
    bool m_pageHasBody = false;
    PreparedPage *m_page = nullptr;
    BandContent m_footer; // the footer bands of the current page, stacked
};

} // namespace report::detail
