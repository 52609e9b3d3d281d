/*
 * Draws a highlight-coloured frame over a control while it has the keyboard focus, through an
 * event filter owned by that control.
 */
#include "ui/FocusMark.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QVariant>
#include <QWidget>

namespace ui
{

namespace
{

class FocusMark : public QObject
{
public:
    explicit FocusMark(QWidget *control) : QObject(control) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *control = static_cast<QWidget *>(watched);
        if (event->type() != QEvent::Paint || !control->hasFocus())
            return false;
        // The control paints first; the mark goes over it, inside the edge.
        static_cast<QObject *>(control)->event(event);
        QPainter painter(control);
        painter.setPen(QPen(control->palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(control->rect()).adjusted(2, 2, -2, -2));
        // The control has already handled this event; passing it on would paint it again, over the
        // mark.
        return true;
    }
};

} // namespace

void markFocus(QWidget *control)
{
    if (!control || control->property("_lurien_focus_mark").toBool())
        return;
    control->setProperty("_lurien_focus_mark", true);
    control->installEventFilter(new FocusMark(control));
}

} // namespace ui
