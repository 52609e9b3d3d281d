/*
 * Draws the pages of a prepared report on a paged device. writePdf and printPages each set up
 * their device with the report's paper and title, then hand it to renderPages, which does the
 * drawing for both. The page layout has to be set before that call, because the drawing area is
 * taken from the device's size.
 */
#include "report/PageOutput.h"

#include "report/PreparedReport.h"
#include "report/ReportError.h"

#include "rtl/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report
{

void renderPages(const PreparedReport &report, QPagedPaintDevice &device, int fromPage, int toPage)
{
    if (report.isEmpty())
        return;
    const int last = toPage < 0 ? report.pageCount() - 1 : qMin(toPage, report.pageCount() - 1);
    const int first = qMax(0, fromPage);
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("El reporte no se puede dibujar en su salida"));
    const QRectF paper(0.0, 0.0, device.width(), device.height());
    for (int page = first; page <= last; ++page) {
        // Beginning the painter already opened the first page, so a new one is asked for only
        // between pages.
        if (page > first && !device.newPage())
            throw ReportError(QStringLiteral("La salida no aceptó una página nueva"));
        report.renderPage(page, painter, paper);
    }
    painter.end();
}

void writePdf(const PreparedReport &report, const QString &path)
{
    // QPdfWriter only says that it could not start; the file says why.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(QStringLiteral("No se puede crear el archivo PDF %1: %2")
                              .arg(path, rtl::fileErrorText(file)));
    file.close();

    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(report.pageSettings().pageLayout());
    writer.setTitle(report.title());
    writer.setCreator(QStringLiteral("Lurien"));
    renderPages(report, writer);
    // The file was emptied above, so a size of 0 here means that no PDF data reached it.
    if (QFileInfo(path).size() == 0)
        throw ReportError(QStringLiteral("No se puede escribir el archivo PDF %1").arg(path));
}

void printPages(const PreparedReport &report, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(report.pageSettings().pageLayout());
    printer.setDocName(report.title());
    // The printer counts pages from 1 and uses 0 for unset, while renderPages counts from 0: pages
    // 2 to 4 become 1 to 3.
    int from = 0, to = -1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    }
    renderPages(report, printer, from, to);
}

} // namespace report
