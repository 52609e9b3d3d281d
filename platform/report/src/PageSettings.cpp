/*
 * Turns the paper measures, all in millimetres, into the rectangle inside the margins and into the
 * page layout that Qt devices expect.
 */
#include "report/PageSettings.h"

#include <QMarginsF>
#include <QPageSize>

namespace report
{

QRectF PageSettings::printableArea() const
{
    return QRectF(leftMargin, topMargin, paperWidth - leftMargin - rightMargin,
                  paperHeight - topMargin - bottomMargin);
}

QPageLayout PageSettings::pageLayout() const
{
    // The fuzzy match accepts a standard size lying on its side, so 297 x 210 is still found as A4
    // and the orientation below turns it.
    const QPageSize size(QSizeF(paperWidth, paperHeight), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyOrientationMatch);
    const auto orientation =
        paperWidth > paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Margins stay zero because the report's own margins are already part of the item positions.
    return QPageLayout(size, orientation, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace report
