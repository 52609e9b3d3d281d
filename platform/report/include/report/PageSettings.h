#pragma once
// The paper of a report and its margins, in millimetres.

#include <QPageLayout>
#include <QRectF>

namespace report
{

struct PageSettings {
    // Letter paper with 10 mm margins.
    double paperWidth = 215.9;
    double paperHeight = 279.4;
    double leftMargin = 10.0;
    double topMargin = 10.0;
    double rightMargin = 10.0;
    double bottomMargin = 10.0;

    static PageSettings letter() { return {}; }

    // The area inside the margins, from the paper's top left corner.
    QRectF printableArea() const;
    // The paper as a Qt page layout without margins (reports draw their own).
    QPageLayout pageLayout() const;
};

} // namespace report
