#pragma once
// A report laid out into pages: what each page shows and where, ready to be
// drawn on the preview, a printer or a PDF file. Positions are millimetres
// from the paper's top left corner.

#include "report/PageSettings.h"
#include "report/ReportExport.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace report
{

namespace detail
{
class TextBlock;
}

struct LURIEN_REPORT_EXPORT PageItem {
    enum class Kind { Text, Picture };

    Kind kind = Kind::Text;
    QRectF rect;
    QColor fill; // none when invalid
    // Text: the laid-out text and the lines [firstLine, lastLine) shown in
    // this item (a memo split over two pages shows part of its lines on each),
    // the first of them drawn with its top left at textOffset from the
    // rectangle's top left.
    std::shared_ptr<const detail::TextBlock> text;
    int firstLine = 0;
    int lastLine = 0;
    QPointF textOffset;
    // Picture.
    QImage image;
    bool keepAspectRatio = true;
    bool center = true;

    // The text of the lines shown, tags removed; empty for a picture.
    QString visibleText() const;
};

struct PreparedPage {
    std::vector<PageItem> items;
};

class LURIEN_REPORT_EXPORT PreparedReport
{
public:
    PreparedReport() = default;
    explicit PreparedReport(const PageSettings &page, const QString &title = {});

    const PageSettings &pageSettings() const { return m_page; }
    const QString &title() const { return m_title; }
    int pageCount() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    const PreparedPage &page(int index) const { return m_pages.at(size_t(index)); }
    PreparedPage &addPage();
    void clear();

    // Draws page `index` so that the paper fills `target` (the painter's
    // coordinates); the paper itself is not filled.
    void renderPage(int index, QPainter &painter, const QRectF &target) const;
    // The page on white paper at that resolution.
    QImage pageImage(int index, double dotsPerInch) const;
    // The visible texts of the page, one item per line, in the order placed.
    QString pageText(int index) const;

private:
    PageSettings m_page;
    QString m_title;
    std::vector<PreparedPage> m_pages;
};

} // namespace report
