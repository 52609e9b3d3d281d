/*
 * Preview window over a prepared report, with paging, zoom, printing and PDF export. Buttons
 * change m_page through one clamping setter, which then refreshes the view, the label and the
 * buttons together, while the zoom lives in the page view alone. Printing and export work on the
 * same prepared pages that are shown, so nothing is laid out again. The report must outlive the
 * dialog because its page view keeps a reference to it.
 */
#include "report/PreviewDialog.h"

#include "PageView.h"

#include "report/PageOutput.h"
#include "report/PreparedReport.h"

#include "ui/FileDialog.h"
#include "ui/Guard.h"
#include "ui/Modal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report
{

namespace
{
// Zero is free to serve as a marker because the fixed entries start at 0.5.
constexpr double kPageWidthZoom = 0.0; // the zoom box's entry that fits the width
}

PreviewDialog::PreviewDialog(const PreparedReport &report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(report.title().isEmpty() ? QStringLiteral("Vista previa") : report.title());
    setSizeGripEnabled(true);

    auto *tools = new QHBoxLayout;
    QToolButton *print = addButton(QStringLiteral("BtnImprimir"), QStringLiteral("Imprimir"),
                                   QStringLiteral("Imprimir el reporte"));
    QToolButton *pdf = addButton(QStringLiteral("BtnExportarPdf"), QStringLiteral("PDF"),
                                 QStringLiteral("Exportar el reporte a un archivo PDF"));
    m_first = addButton(QStringLiteral("BtnPrimera"), QStringLiteral("|<"),
                        QStringLiteral("Primera página"));
    m_prior = addButton(QStringLiteral("BtnAnterior"), QStringLiteral("<"),
                        QStringLiteral("Página anterior"));
    m_next = addButton(QStringLiteral("BtnSiguiente"), QStringLiteral(">"),
                       QStringLiteral("Página siguiente"));
    m_last = addButton(QStringLiteral("BtnUltima"), QStringLiteral(">|"),
                       QStringLiteral("Última página"));
    QToolButton *close = addButton(QStringLiteral("BtnCerrar"), QStringLiteral("Cerrar"),
                                   QStringLiteral("Cerrar la vista previa"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LblPagina"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("CmbZoom"));
    // Each entry carries its factor as item data, so the handler never has to read the translated
    // or formatted label: 75 is stored as 0.75.
    for (int percent : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    m_zoomBox->addItem(QStringLiteral("Ancho de página"), kPageWidthZoom);

    tools->addWidget(print);
    tools->addWidget(pdf);
    tools->addSpacing(12);
    tools->addWidget(m_first);
    tools->addWidget(m_prior);
    tools->addWidget(m_pageLabel);
    tools->addWidget(m_next);
    tools->addWidget(m_last);
    tools->addSpacing(12);
    tools->addWidget(m_zoomBox);
    tools->addStretch();
    tools->addWidget(close);

    m_view = new PageView(report, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrPagina"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of the view but does not resize it to the window, so the
    // size that PageView gives itself after a zoom decides how far one can scroll.
    m_scroll->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_scroll, 1);
    resize(900, 760);

    ui::connectGuarded(print, &QToolButton::clicked, this, [this] { printReport(); });
    ui::connectGuarded(pdf, &QToolButton::clicked, this, [this] { exportPdf(); });
    ui::connectGuarded(m_first, &QToolButton::clicked, this, &PreviewDialog::firstPage);
    ui::connectGuarded(m_prior, &QToolButton::clicked, this, &PreviewDialog::priorPage);
    ui::connectGuarded(m_next, &QToolButton::clicked, this, &PreviewDialog::nextPage);
    ui::connectGuarded(m_last, &QToolButton::clicked, this, &PreviewDialog::lastPage);
    ui::connectGuarded(close, &QToolButton::clicked, this, [this] { reject(); });
    // activated fires only when the user picks an entry, even the current one again. Picking the
    // page width entry a second time therefore refits the page after the window was resized.
    ui::connectGuarded(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double factor = m_zoomBox->itemData(index).toDouble();
        if (factor == kPageWidthZoom)
            fitPageWidth();
        else
            setZoom(factor);
    });

    // Index 2 is the 100 % entry, which matches the zoom of 1.0 a new PageView starts with;
    // setting it from code does not run the handler above.
    m_zoomBox->setCurrentIndex(2);
    // This has to come last, since it uses the view, the label, the four paging buttons and the
    // scroll area.
    updatePage();
}

PreviewDialog::~PreviewDialog() = default;

QToolButton *PreviewDialog::addButton(const QString &objectName, const QString &text,
                                      const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

int PreviewDialog::pageCount() const
{
    return m_report.pageCount();
}

void PreviewDialog::setCurrentPage(int index)
{
    // Callers may pass an index one step outside the report: on the first page, -1 stays 0. The
    // inner qMax keeps the upper bound at 0 for a report without pages, as qBound needs a range
    // that is not reversed.
    m_page = qBound(0, index, qMax(0, pageCount() - 1));
    updatePage();
}

double PreviewDialog::zoom() const
{
    return m_view->zoom();
}

void PreviewDialog::setZoom(double factor)
{
    // The view limits the factor, so zoom() can return a different value from the one passed in.
    // The zoom box is not changed here.
    m_view->setZoom(factor);
}

void PreviewDialog::fitPageWidth()
{
    // Paper width in pixels at zoom 1, with the same 96 dpi that PageView uses; both must change
    // together or the fit will be off.
    const double paperPixels = m_report.pageSettings().paperWidth / 25.4 * 96.0;
    // The view adds a border of 12 pixels on each side, 24 in all, so subtracting 30 leaves 6 to
    // spare. A viewport of 830 pixels gives 800 for the paper, and paper 210 mm wide then gets a
    // zoom of about 1.008.
    const int room = m_scroll->viewport()->width() - 30;
    // The fit is calculated once and is not repeated when the window changes size. Without room or
    // paper width the old zoom stays.
    if (paperPixels > 0 && room > 0)
        setZoom(room / paperPixels);
}

void PreviewDialog::firstPage()
{
    setCurrentPage(0);
}

void PreviewDialog::priorPage()
{
    setCurrentPage(m_page - 1);
}

void PreviewDialog::nextPage()
{
    setCurrentPage(m_page + 1);
}

void PreviewDialog::lastPage()
{
    setCurrentPage(pageCount() - 1);
}

void PreviewDialog::updatePage()
{
    m_view->setPage(m_page);
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(pageCount()));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    // With no pages m_page is 0 and the count is 0, so both this test and the one for the earlier
    // pages fail and all four buttons are disabled.
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    // A new page starts at its top even if the previous one was scrolled down.
    m_scroll->verticalScrollBar()->setValue(0);
}

bool PreviewDialog::exportPdf()
{
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Exportar a PDF");
    options.defaultExt = QStringLiteral("pdf");
    options.filter = QStringLiteral("Archivo PDF|*.pdf");
    const QString path = ui::saveFileDialog(options);
    // An empty path means that no file was chosen, which is not an error. A failed write leaves as
    // the ReportError thrown by writePdf.
    if (path.isEmpty())
        return false;
    writePdf(m_report, path);
    return true;
}

bool PreviewDialog::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is created so that it opens with the report's paper. printPages
    // applies the same layout again afterwards, which overrides a paper choice made in the dialog.
    printer.setPageLayout(m_report.pageSettings().pageLayout());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The dialog's page range is 1-based, and printPages converts it. The qMax keeps the range
    // valid for an empty report.
    dialog.setMinMax(1, qMax(1, pageCount()));
    if (ui::execModal(dialog) != QDialog::Accepted)
        return false;
    // Accepting the dialog has stored the user's choices in this printer, so it must be the same
    // object that is printed on.
    printPages(m_report, printer);
    return true;
}

} // namespace report
