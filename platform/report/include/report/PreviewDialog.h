#pragma once
// The preview window of a prepared report: one page at a time, page
// navigation, zoom, printing and export to PDF. It shows the report; it does
// not edit it.

#include "report/ReportExport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report
{

class PreparedReport;
class PageView;

class LURIEN_REPORT_EXPORT PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // The report must outlive the dialog.
    explicit PreviewDialog(const PreparedReport &report, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    int currentPage() const { return m_page; }
    void setCurrentPage(int index); // clamped to the pages there are
    int pageCount() const;
    // Zoom as a factor of the paper's real size (1.0: 100 %).
    double zoom() const;
    void setZoom(double factor);
    void fitPageWidth();

    // The toolbar's actions, for the buttons and for callers.
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Asks for a file name and writes the PDF there; true when written.
    bool exportPdf();
    // Shows the print dialog and prints; true when printed.
    bool printReport();

private:
    void updatePage();
    QToolButton *addButton(const QString &objectName, const QString &text, const QString &toolTip);

    const PreparedReport &m_report;
    int m_page = 0;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
};

} // namespace report
