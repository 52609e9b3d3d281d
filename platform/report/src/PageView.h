#pragma once
// The page of the preview window: one prepared page drawn at a zoom factor
// of its real size on the screen, with a thin shadow around the paper.

#include <QImage>
#include <QWidget>

namespace report
{

class PreparedReport;

class PageView : public QWidget
{
    Q_OBJECT

public:
    PageView(const PreparedReport &report, QWidget *parent = nullptr);

    void setPage(int index);
    int page() const { return m_page; }
    void setZoom(double factor);
    double zoom() const { return m_zoom; }
    // The page as the view shows it now.
    const QImage &image();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize paperSize() const;
    void invalidate();

    const PreparedReport &m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QImage m_image; // cache of the current page at the current zoom
};

} // namespace report
