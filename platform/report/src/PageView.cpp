/*
 * Shows one prepared page as a cached image, centred in nothing but a fixed border with a shadow
 * behind it. Changing the page or the zoom drops the cache and resizes the widget; the next paint
 * renders the image again. The report is held by reference and must outlive the view.
 */
#include "PageView.h"

#include "report/PreparedReport.h"

#include <QPainter>

namespace report
{

namespace
{
constexpr int kBorder = 12;
constexpr double kScreenDpi = 96.0;
} // namespace

PageView::PageView(const PreparedReport &report, QWidget *parent)
    : QWidget(parent), m_report(report)
{
    setObjectName(QStringLiteral("PageView"));
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    resize(sizeHint());
}

void PageView::setPage(int index)
{
    if (index == m_page)
        return;
    m_page = index;
    invalidate();
}

void PageView::setZoom(double factor)
{
    // The clamp comes before the comparison, so asking for 20 when the zoom is already 8 causes no
    // new rendering.
    factor = qBound(0.1, factor, 8.0);
    if (qFuzzyCompare(factor, m_zoom))
        return;
    m_zoom = factor;
    invalidate();
}

const QImage &PageView::image()
{
    // An index outside the report leaves the image null, and paintEvent then shows blank paper.
    if (m_image.isNull() && m_page >= 0 && m_page < m_report.pageCount()) {
        // Rendering in physical pixels keeps the text sharp: at zoom 1 on a screen with ratio 2
        // this is 192 dpi, and the ratio set on the image brings it back to logical size.
        const double dpi = kScreenDpi * m_zoom * devicePixelRatioF();
        m_image = m_report.pageImage(m_page, dpi);
        m_image.setDevicePixelRatio(devicePixelRatioF());
    }
    return m_image;
}

QSize PageView::paperSize() const
{
    const PageSettings &page = m_report.pageSettings();
    // A width of 210 mm at zoom 1 gives 210 / 25.4 * 96, rounded to 794 pixels.
    return QSize(qRound(page.paperWidth / 25.4 * kScreenDpi * m_zoom),
                 qRound(page.paperHeight / 25.4 * kScreenDpi * m_zoom));
}

QSize PageView::sizeHint() const
{
    return paperSize() + QSize(2 * kBorder, 2 * kBorder);
}

void PageView::invalidate()
{
    m_image = QImage();
    resize(sizeHint());
    updateGeometry();
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect paper(QPoint(kBorder, kBorder), paperSize());
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(paper, Qt::white);
    const QImage &page = image();
    if (!page.isNull())
        painter.drawImage(paper.topLeft(), page);
}

} // namespace report
