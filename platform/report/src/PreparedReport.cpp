/*
 * Holds the finished pages as lists of placed items and draws them on any painter. Item positions
 * are in millimetres from the paper's corner, and one scaling step maps them to the target, so
 * screen images, PDF and print share the same drawing code.
 */
#include "report/PreparedReport.h"

#include "TextBlock.h"

#include <QPainter>

namespace report
{

QString PageItem::visibleText() const
{
    // Only the item's own line range counts, since a memo split over pages shares one text block
    // between its pieces.
    return text ? text->text(firstLine, lastLine) : QString();
}

PreparedReport::PreparedReport(const PageSettings &page, const QString &title)
    : m_page(page), m_title(title)
{
}

PreparedPage &PreparedReport::addPage()
{
    return m_pages.emplace_back();
}

void PreparedReport::clear()
{
    m_pages.clear();
}

namespace
{

void drawPicture(QPainter &painter, const PageItem &item)
{
    if (item.image.isNull() || item.rect.isEmpty())
        return;
    QRectF target = item.rect;
    if (item.keepAspectRatio) {
        // A 200 x 100 picture in a 40 x 40 mm box becomes 40 x 20 mm; it stays at the top left
        // unless it is to be centred.
        const QSizeF size = QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
        target.setSize(size);
        if (item.center)
            target.moveCenter(item.rect.center());
    }
    painter.drawImage(target, item.image);
}

} // namespace

void PreparedReport::renderPage(int index, QPainter &painter, const QRectF &target) const
{
    painter.save();
    painter.translate(target.topLeft());
    // From here on one painter unit is one millimetre of paper. The two axes scale separately, so
    // the page fills the target exactly even after its size was rounded to whole pixels.
    painter.scale(target.width() / m_page.paperWidth, target.height() / m_page.paperHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageItem &item : page(index).items) {
        painter.save();
        // Clipping keeps text that is larger than its memo from running over its neighbours; save
        // and restore around each item stop one clip from narrowing the next.
        painter.setClipRect(item.rect, Qt::IntersectClip);
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        if (item.kind == PageItem::Kind::Picture)
            drawPicture(painter, item);
        else if (item.text)
            item.text->draw(painter, item.rect.topLeft() + item.textOffset, item.firstLine,
                            item.lastLine);
        painter.restore();
    }
    painter.restore();
}

QImage PreparedReport::pageImage(int index, double dotsPerInch) const
{
    const QSize size(qRound(m_page.paperWidth / 25.4 * dotsPerInch),
                     qRound(m_page.paperHeight / 25.4 * dotsPerInch));
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined contents, and the items cover only part of the paper.
    image.fill(Qt::white);
    // Qt stores the resolution per metre: 96 dpi becomes 96 / 0.0254, rounded to 3780.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    renderPage(index, painter, QRectF(QPointF(), QSizeF(size)));
    return image;
}

QString PreparedReport::pageText(int index) const
{
    QStringList lines;
    // Text follows the order in which the items were placed, not their position on the paper.
    // Pictures add no line, but a memo with empty text does.
    for (const PageItem &item : page(index).items)
        if (item.kind == PageItem::Kind::Text)
            lines.append(item.visibleText());
    return lines.join(u'\n');
}

} // namespace report
