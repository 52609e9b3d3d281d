#pragma once
// Prepared pages to paged devices: a PDF file, a printer.

#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace report
{

class PreparedReport;

// Pages fromPage to toPage (0-based, inclusive; -1 for the last) on a device
// whose page layout is already set; the paper fills each page.
void renderPages(const PreparedReport &report, QPagedPaintDevice &device, int fromPage = 0,
                 int toPage = -1);
// Writes every page to a PDF file of the report's paper size; ReportError
// when the file cannot be written.
void writePdf(const PreparedReport &report, const QString &path);
// Prints the pages the printer's range asks for, on the report's paper.
void printPages(const PreparedReport &report, QPrinter &printer);

} // namespace report
