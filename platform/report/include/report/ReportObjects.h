#pragma once
// What a band holds: memos (text with bracket expressions) and pictures.
// Positions and sizes are in millimetres from the band's top left corner.

#include "report/ReportExport.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace report
{

// A font of `pixels` pixels of a 96 dpi screen, as report fonts are given.
LURIEN_REPORT_EXPORT QFont pixelFont(const QString &family, int pixels, bool bold = false,
                                     bool italic = false);

class ReportObject
{
public:
    ReportObject(const QString &name, const QRectF &bounds) : name(name), bounds(bounds) {}
    virtual ~ReportObject();

    QString name;
    QRectF bounds;
};

// A fill used instead of the memo's own while a condition holds, e.g.
// "(<LINE> MOD 2)<>0" for every other line of a data band.
struct Highlight {
    QString condition;
    QColor fillColor;
};

// Text in which every [expression] is replaced by its value: a data set's
// field ([Cds."FIELD"]), a variable ([gStTitulo]), [PAGE#], [DATE], [TIME],
// [LINE#]. Font sizes given in pixels are pixels of a 96 dpi screen.
class Memo : public ReportObject
{
public:
    using ReportObject::ReportObject;

    QString text;
    QFont font;
    // Horizontal: left, right or centred; vertical: top, centred or bottom.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // <b>, <i> and <u> in the text (after expressions are replaced) set bold,
    // italic and underlined; other text between angle brackets stays as it is.
    bool allowTags = false;
    // The memo grows downwards to show all of its text (never shrinks).
    bool stretch = false;
    bool wordWrap = true;
    // No fill when invalid.
    QColor fillColor;
    Highlight highlight;
};

// A picture: a fixed image, or the image in a blob field of a data set
// (any format Qt reads). Drawn scaled into the bounds, keeping its shape.
class Picture : public ReportObject
{
public:
    using ReportObject::ReportObject;

    QImage image;
    QString dataSetName;
    QString fieldName;
    bool keepAspectRatio = true;
    bool center = true;
};

} // namespace report
